/*
 * Takes one process from its command line to its answer. run() passes what initInstance() answers
 * through exitInstance(), so refused starts also release the mutex and trace the closing lines.
 * initInstance() needs its order: the mode's mutex first, then the folders, the port parameters
 * and the start of the camera link, which the silent job and the main window both build on.
 */
#include "tranzo/core/TranzoApp.h"

#include <cstdio>

#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"
#include "platform/fs/Paths.h"
#include "platform/instance/InstanceChannel.h"
#include "tranzo/core/LanAddress.h"
#include "tranzo/core/Settings.h"
#include "tranzo/core/SilentJob.h"
#include "tranzo/core/Strings.h"
#include "tranzo/core/Trace.h"

namespace tranzo {
namespace {

constexpr const char* kSource = "VexloTranzo";

}  // namespace

TranzoApp::TranzoApp(camlink::ICamLink& link, camlink::IXifLib& xif, MainWindowFactory makeMainWindow)
    : link_(link), xif_(xif), makeMainWindow_(std::move(makeMainWindow)) {}

Outcome TranzoApp::run(const TranzoCommandLineInfo& commandLine) {
    return exitInstance(initInstance(commandLine), commandLine.silent);
}

Outcome TranzoApp::initInstance(const TranzoCommandLineInfo& commandLine) {
    trace(kSource, __LINE__, "C:InitInstance start...");
    if (commandLine.silent && commandLine.destination.empty()) return {kNoDestination, ""};

    // Each mode has a mutex name of its own, so a silent run can start beside an open window but
    // not beside another silent run.
    mutex_.emplace(platform::NamedMutex::acquire(commandLine.silent ? kSilentMutex : kWindowedMutex));
    if (mutex_->alreadyExists()) {
        mutex_.reset();
        // A second windowed start asks the running one to show itself; a second silent start only
        // answers with the code.
        if (!commandLine.silent) platform::sendToInstance(loadString(kIdsWindowTitle), platform::InstanceRequest::Show);
        return {kAlreadyRunning, ""};
    }

    if (!findFolders()) return {kNoResources, "the program's own path is unknown"};
    commPortParams_ = {10, 3, {7, 1}};
    link_.StartUp();
    return commandLine.silent ? runSilent(commandLine) : runWindowed(commandLine);
}

bool TranzoApp::findFolders() {
    programFolder_ = platform::programFolder();
    if (programFolder_.empty()) return false;
    const std::string pictures = platform::picturesFolder();
    if (!platform::folderExists(pictures)) (void)platform::createFolder(pictures);
    defaultSaveFolder_ = defaultSaveFolderPath();
    // A file that already has this name is left alone. Failing to create either folder does not
    // end the start; only an unknown program path does.
    if (!platform::folderExists(defaultSaveFolder_) && !platform::fileExists(defaultSaveFolder_)) {
        (void)platform::createFolder(defaultSaveFolder_);
    }
    return true;
}

Outcome TranzoApp::runSilent(const TranzoCommandLineInfo& commandLine) {
    SilentReport::Sink toOutput;
    if (commandLine.verbose) toOutput = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);  // line by line also into a pipe, while the run goes on
    };
    SilentJob job(link_, xif_, commandLine.destination, SilentReport(toOutput));
    const Outcome outcome = job.run(commPortParams_, commandLine.duplicate);
    if (outcome.code == kSuccess) trace(kSource, __LINE__, "C:InitInstance end...");
    return outcome;
}

Outcome TranzoApp::runWindowed(const TranzoCommandLineInfo& commandLine) {
    const AppContext context{programFolder_, defaultSaveFolder_, commPortParams_, link_, xif_, *mutex_};
    std::unique_ptr<MainWindow> window = makeMainWindow_(context);
    handOverLan();
    // Without a window from the factory the run goes straight on to shutting down the LAN side.
    if (window) window->runModal(commandLine.showWindow);
    link_.ShutDownLan();
    link_.SetCameraAddress("", 0, 0);
    trace(kSource, __LINE__, "C:InitInstance end...");
    return {};
}

void TranzoApp::handOverLan() {
    const LanSettings lan = readLanSettings();
    if (lan.keyFound) link_.SetLanParameters(lan.parameters);
    link_.ResetLan(0, 0, 0);
    link_.SetCameraAddress(cameraAddressText(lan.address).c_str(), 0, 0);
}

Outcome TranzoApp::exitInstance(Outcome result, bool silentAsked) {
    trace(kSource, __LINE__, "C:ExitInstance start...");
    mutex_.reset();
    trace(kSource, __LINE__, "C:ExitInstance end...");
    // A windowed start that was refused, for example because one is running already, also answers
    // with the default outcome.
    return silentAsked ? result : Outcome{};
}

}  // namespace tranzo
