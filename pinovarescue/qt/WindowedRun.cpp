/*
 * Claims the program's instance mutex, then builds the Qt application, the desktop and the busy
 * display and runs the wizard on them. The desktop and the instance channel share one reactor, and
 * requests from the channel reach the page shown at that moment. Without the mutex none of this is
 * built, and the exit code set by the start step is returned.
 */
#include "pinovarescue/qt/WindowedRun.h"

#include <QApplication>

#include <string>

#include "pinovarescue/core/Browser.h"
#include "pinovarescue/core/RescueIni.h"
#include "pinovarescue/core/WizardIds.h"
#include "pinovarescue/qt/QtBusyDisplay.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/instance/NamedMutex.h"
#include "ui/qt/WindowedStart.h"
#include "ui/qt/QtDesktop.h"

namespace pinovarescue {
namespace {

constexpr const char* kMutexName = "MUTEX_PINOVA_RESCUE";

}  // namespace

int runWindowed(const char* programName, RescueLibs libs, const WebPages& webPages) {
    const platform::Resources& resources = platform::Resources::forProgram();
    // Every page carries the same title, by which a second start finds the one shown.
    const std::string title(resources.dialog(ids::kStart)->caption);
    int exitCode = 0;
    std::optional<platform::NamedMutex> mutex =
        ui::qt::startWindowed({"pinovarescue", kMutexName, title, "'pinovarescue --report' runs the checks"}, exitCode);
    if (!mutex) return exitCode;

    platform::Reactor reactor;
    // QApplication keeps references to argc and argv, so both have to live in this frame as long
    // as it does.
    int argc = 1;
    char* argv[] = {const_cast<char*>(programName), nullptr};
    QApplication application(argc, argv);
    ui::qt::QtDesktop desktop(&resources, reactor);
    QtBusyDisplay busy(desktop);
    Wizard wizard(resources, desktop.desktop(), libs, busy, openInBrowser, webPages, iniFilePath());

    // Requests of a second start go to the page shown now.
    const auto answer = [&wizard](platform::InstanceRequest request) {
        WizardPage* page = wizard.currentPage();
        if (!page) return;
        if (request == platform::InstanceRequest::Show) page->bringToFront();
        else page->userClose();
    };
    // Declared after the wizard its callback refers to, so the channel is destroyed first.
    const auto channel = platform::InstanceChannel::listen(reactor, *mutex, title, answer);
    wizard.run();
    return 0;
}

}  // namespace pinovarescue
