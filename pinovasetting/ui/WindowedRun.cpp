/*
 * Opens the settings window for the one process that holds the mutex and answers show requests
 * from later starts. The mutex comes first; the reactor, Qt application, desktop, camera link and
 * sheet follow in that order, each built on earlier ones.
 */
#include "pinovasetting/ui/WindowedRun.h"

#include <QApplication>
#include <QCursor>

#include <string>

#include "camlink/CardCamLink.h"
#include "pinovasetting/ProgramTexts.h"
#include "pinovasetting/core/SettingFile.h"
#include "pinovasetting/ui/QuickSendPage.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/instance/NamedMutex.h"
#include "ui/qt/WindowedStart.h"
#include "ui/qt/QtDesktop.h"

namespace pinovasetting {

int runWindowed(const char* programName) {
    const platform::Resources& resources = platform::Resources::forProgram();
    // The mutex keeps a second instance out; the window's title names the socket it calls.
    const std::string title(resources.string(1));
    int exitCode = 0;
    std::optional<platform::NamedMutex> mutex = ui::qt::startWindowed(
        {"pinovasetting", std::string(resources.string(3)), title, "see 'pinovasetting --help' for the command line"},
        exitCode);
    // Without the mutex no window is built, and the exit code that startWindowed filled in is
    // passed on.
    if (!mutex) return exitCode;

    platform::Reactor reactor;
    // QApplication keeps referring to argc and argv, so both must outlive it.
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
    // Held until doModal returns, so requests are heard while the sheet is open. Declared after
    // the sheet, it is destroyed before the sheet that the callback refers to.
    const auto channel = platform::InstanceChannel::listen(reactor, *mutex, title, answer);
    sheet.doModal();
    return 0;
}

}  // namespace pinovasetting
