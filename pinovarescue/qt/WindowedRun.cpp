#include "pinovarescue/qt/WindowedRun.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pinovarescue/core/Browser.h"
#include "pinovarescue/core/RescueIni.h"
#include "pinovarescue/core/WizardIds.h"
#include "pinovarescue/qt/QtBusyDisplay.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/instance/NamedMutex.h"
#include "ui/qt/QtDesktop.h"

namespace pinovarescue {
namespace {

constexpr const char* kMutexName = "MUTEX_PINOVA_RESCUE";

bool hasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

}  // namespace

int runWindowed(const char* programName, RescueLibs libs, const WebPages& webPages) {
    const platform::Resources& resources = platform::Resources::forProgram();
    // Every page carries the same title, by which a second start finds the one shown.
    const std::string title(resources.dialog(ids::kStart)->caption);
    platform::NamedMutex mutex = platform::NamedMutex::acquire(kMutexName);
    if (mutex.state() == platform::NamedMutex::State::Failed) {
        std::fputs("pinovarescue: cannot take the single-instance lock in the runtime folder\n", stderr);
        return 1;
    }
    if (mutex.alreadyExists()) {
        if (platform::sendToInstance(title, platform::InstanceRequest::Show)) return 0;
        std::fputs("pinovarescue: the wizard is running already, but its window cannot be reached\n", stderr);
        return 1;
    }
    if (!hasDisplay()) {
        std::fputs("pinovarescue: no display to show the wizard on; 'pinovarescue --report' runs the checks\n", stderr);
        return 1;
    }

    platform::Reactor reactor;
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
    const auto channel = platform::InstanceChannel::listen(reactor, mutex, title, answer);
    wizard.run();
    return 0;
}

}  // namespace pinovarescue
