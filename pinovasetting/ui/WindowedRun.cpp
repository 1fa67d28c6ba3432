#include "pinovasetting/ui/WindowedRun.h"

#include <QApplication>
#include <QCursor>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "camlink/CardCamLink.h"
#include "pinovasetting/ProgramTexts.h"
#include "pinovasetting/core/SettingFile.h"
#include "pinovasetting/ui/QuickSendPage.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/instance/NamedMutex.h"
#include "ui/qt/DisplayProbe.h"
#include "ui/qt/QtDesktop.h"

namespace pinovasetting {

int runWindowed(const char* programName) {
    const platform::Resources& resources = platform::Resources::forProgram();
    // The mutex keeps a second instance out; the window's title names the socket it calls.
    const std::string title(resources.string(1));
    platform::NamedMutex mutex = platform::NamedMutex::acquire(resources.string(3));
    if (mutex.state() == platform::NamedMutex::State::Failed) return 1;
    if (mutex.alreadyExists()) {
        platform::sendToInstance(title, platform::InstanceRequest::Show);
        return 0;
    }
    if (const platform::DisplayProbe display = ui::qt::prepareDisplay(); !display.usable) {
        std::fprintf(stderr, "pinovasetting: %s; see 'pinovasetting --help' for the command line\n",
                     display.problem.c_str());
        return 1;
    }

    platform::Reactor reactor;
    int argc = 1;
    char* argv[] = {const_cast<char*>(programName), nullptr};
    QApplication application(argc, argv);
    ui::qt::QtDesktop desktop(&resources, reactor);
    PageContext context{resources, desktop.desktop(), programCodePage(), settingsProfile()};
    camlink::CardCamLink link;
    BusyHooks busy{[] {
                       QApplication::setOverrideCursor(Qt::WaitCursor);
                       // The connecting window is drawn before the open blocks the thread.
                       QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                   },
                   [] { QApplication::restoreOverrideCursor(); }};
    CQuickSendPropSheet sheet(context, CameraAccess{link, systemPortDiscovery(), busy});

    const auto answer = [&](platform::InstanceRequest request) {
        if (request == platform::InstanceRequest::Show) sheet.bringToFront();
    };
    const auto channel = platform::InstanceChannel::listen(reactor, mutex, title, answer);
    sheet.doModal();
    return 0;
}

}  // namespace pinovasetting
