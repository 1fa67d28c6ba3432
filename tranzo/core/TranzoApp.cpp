#include "tranzo/core/TranzoApp.h"

#include <array>
#include <cstdio>

#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"
#include "platform/fs/Paths.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/registry/Registry.h"
#include "tranzo/core/RegistryPaths.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/SilentJob.h"
#include "tranzo/core/Settings.h"
#include "tranzo/core/Strings.h"
#include "tranzo/core/Trace.h"

namespace tranzo {
namespace {

constexpr const char* kSource = "VexloTranzo";
constexpr std::array<const char*, 7> kLanValues = {"DefPort", "SchPort", "OpenTim", "CRecTim",
                                                   "DRecTim", "AcptTim", "PrgeTim"};

// The dotted form of an address stored with its first octet in the most significant byte.
std::string dottedAddress(std::uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFFu, (address >> 8) & 0xFFu,
                  address & 0xFFu);
    return text;
}

}  // namespace

TranzoApp::TranzoApp(camlink::ICamLink& link, camlink::IXifLib& xif, MainWindowFactory makeMainWindow)
    : link_(link), xif_(xif), makeMainWindow_(std::move(makeMainWindow)) {}

int TranzoApp::run(const TranzoCommandLineInfo& commandLine) {
    return exitInstance(initInstance(commandLine), commandLine.silent);
}

int TranzoApp::initInstance(const TranzoCommandLineInfo& commandLine) {
    trace(kSource, __LINE__, "C:InitInstance start...");
    if (commandLine.silent && commandLine.destination.empty()) return kNoDestination;

    mutex_.emplace(platform::NamedMutex::acquire(commandLine.silent ? kSilentMutex : kWindowedMutex));
    if (mutex_->alreadyExists()) {
        mutex_.reset();
        if (!commandLine.silent) platform::sendToInstance(loadString(kIdsWindowTitle), platform::InstanceRequest::Show);
        return kAlreadyRunning;
    }

    if (!findFolders()) return kNoResources;
    commPortParams_ = {10, 3, {7, 1}};
    link_.StartUp();
    return commandLine.silent ? runSilent(commandLine) : runWindowed(commandLine);
}

bool TranzoApp::findFolders() {
    programFolder_ = platform::programFolder();
    if (programFolder_.empty()) return false;
    const std::string documents = platform::documentsFolder();
    if (!platform::folderExists(documents)) (void)platform::createFolder(documents);
    defaultSaveFolder_ = defaultSaveFolderPath();
    if (!platform::folderExists(defaultSaveFolder_) && !platform::fileExists(defaultSaveFolder_)) {
        (void)platform::createFolder(defaultSaveFolder_);
    }
    return true;
}

int TranzoApp::runSilent(const TranzoCommandLineInfo& commandLine) {
    SilentJob job(link_, xif_);
    int result = job.setDestination(commandLine.destination);
    if (result == kSuccess) result = job.run(commPortParams_, commandLine.duplicate);
    if (result == kSuccess) trace(kSource, __LINE__, "C:InitInstance end...");
    return result;
}

int TranzoApp::runWindowed(const TranzoCommandLineInfo& commandLine) {
    const AppContext context{programFolder_, defaultSaveFolder_, commPortParams_, link_, xif_, *mutex_};
    std::unique_ptr<MainWindow> window = makeMainWindow_(context);
    handOverLan();
    if (window) window->runModal(commandLine.showWindow);
    link_.ShutDownLan();
    link_.SetCameraAddress("", 0, 0);
    trace(kSource, __LINE__, "C:InitInstance end...");
    return kSuccess;
}

void TranzoApp::handOverLan() {
    platform::RegKey key;
    const bool opened = platform::RegKey::open(platform::Hive::CurrentUser, kIpConfigKey, platform::Access::Read,
                                               key) == platform::RegStatus::Ok;
    if (opened) {
        camlink::LanParameters parameters{};
        for (std::size_t i = 0; i < kLanValues.size(); ++i) {
            std::uint32_t value = 0;
            if (key.queryDword(kLanValues[i], value) != platform::RegStatus::Ok) value = 0;
            parameters[i] = static_cast<std::uint16_t>(value);
        }
        link_.SetLanParameters(parameters);
    }
    link_.ResetLan(0, 0, 0);
    std::uint32_t address = 0;
    if (!opened || key.queryDword("IpAddr", address) != platform::RegStatus::Ok) address = 0;
    link_.SetCameraAddress(address != 0 ? dottedAddress(address).c_str() : "", 0, 0);
}

int TranzoApp::exitInstance(int result, bool silentAsked) {
    trace(kSource, __LINE__, "C:ExitInstance start...");
    mutex_.reset();
    trace(kSource, __LINE__, "C:ExitInstance end...");
    return silentAsked ? result : kSuccess;
}

}  // namespace tranzo
