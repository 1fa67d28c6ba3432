/*
 * Lets a test play any state of the system without touching it. The test sets results in a Script
 * under an operation's name; each fake passes that name and a fallback result to the shared Script
 * and returns what it answers. Since the fakes of one bundle share one Script, its log shows the
 * order of calls across libraries. Text results such as paths and the version come from the fakes
 * themselves.
 */
#pragma once
// Scripted stand-ins of the five check libraries for the wizard's tests: every operation
// answers the next result queued for it, else its default, and every call lands in one log.
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "rescuelibs/drvcheck/DrvCheck.h"
#include "rescuelibs/getdxver/GetDxVer.h"
#include "rescuelibs/getosver/GetOsVer.h"
#include "rescuelibs/isadmin/IsAdmin.h"
#include "rescuelibs/tzconfig/TzConfig.h"

namespace rescue::fake {

// Operations are keyed by the exact string a fake passes to call(); a misspelt name in answer() or
// queue() just makes an entry that no fake asks for.
class Script {
public:
    // The result of every later call of `operation`.
    void answer(const std::string& operation, int result) { defaults_[operation] = result; }
    // The results of the next calls, one each; then the default again.
    void queue(const std::string& operation, std::vector<int> results) {
        // New results go behind those still waiting: queue {0, 3}, then {1}, leaves 0, 3, 1.
        auto& queued = queued_[operation];
        queued.insert(queued.end(), results.begin(), results.end());
    }
    int call(const std::string& operation, int fallback);

    std::vector<std::string> calls;  // the operations called, in order

private:
    std::map<std::string, int> defaults_;
    std::map<std::string, std::deque<int>> queued_;
};

// The repairs fall back to kRepairDone, which is 0, while the other fakes pass 1 as their
// fallback.
class FakeDrvCheck final : public IDrvCheck {
public:
    explicit FakeDrvCheck(Script& script) : script_(script) {}
    int CheckCameraDriver() override { return script_.call("CheckCameraDriver", kDriverInstalled); }
    int ClearCameraDriver() override { return script_.call("ClearCameraDriver", kRepairDone); }
    int DeleteCameraDriver() override { return script_.call("DeleteCameraDriver", kRepairDone); }
    int FinishDriverCleanup() override { return script_.call("FinishDriverCleanup", kRepairDone); }

private:
    // Held by reference, so the Script must outlive the fake.
    Script& script_;
};

class FakeGetDxVer final : public IGetDxVer {
public:
    explicit FakeGetDxVer(Script& script) : script_(script) {}
    int HasRequiredDirectX() override { return script_.call("HasRequiredDirectX", 1); }

private:
    Script& script_;
};

class FakeIsAdmin final : public IIsAdmin {
public:
    explicit FakeIsAdmin(Script& script) : script_(script) {}
    int IsAdministrator() override { return script_.call("IsAdministrator", 1); }

private:
    Script& script_;
};

// Answers the version in `version` (this platform's 5.0 unless a test sets another).
class FakeGetOsVer final : public IGetOsVer {
public:
    explicit FakeGetOsVer(Script& script) : script_(script) {
        std::strcpy(version.text, "Debian GNU/Linux 12 (bookworm)");
        version.major = kSupportedMajor;
        version.minor = kSupportedMinor;
        version.platformId = kPlatformLinux;
    }
    // `info` must not be null. It is filled before the script is asked, so a scripted failure
    // still delivers the version.
    int GetWindowsVersion(OsVersionInfo* info) override {
        *info = version;
        return script_.call("GetWindowsVersion", 1);
    }

    // Copied out on each call, so a test may change it between calls.
    OsVersionInfo version;

private:
    Script& script_;
};

class FakeTzConfig final : public ITzConfig {
public:
    explicit FakeTzConfig(Script& script) : script_(script) {}
    // The path is set whatever result the script gives.
    int IsDownloaderInstalled(std::string& path) override {
        path = "/opt/pinova/tranzo";
        return script_.call("IsDownloaderInstalled", 1);
    }
    int IsDownloaderForThisWindows() override { return script_.call("IsDownloaderForThisWindows", 1); }
    int IsDownloaderRunning() override { return script_.call("IsDownloaderRunning", 1); }
    int GetSkipSavedImages() override { return script_.call("GetSkipSavedImages", 1); }
    int GetSaveFolder(std::string& folder) override {
        folder = saveFolder;
        return script_.call("GetSaveFolder", 1);
    }
    int CheckViewerLink() override { return script_.call("CheckViewerLink", 1); }
    int CheckViewerLaunch() override { return script_.call("CheckViewerLaunch", 1); }
    int StartDownloader() override { return script_.call("StartDownloader", 1); }
    int CloseDownloader() override { return script_.call("CloseDownloader", 1); }
    // The argument is part of the operation's name: a test scripts and finds
    // "SetSkipSavedImages(1)" and "SetSkipSavedImages(0)" as two separate operations.
    int SetSkipSavedImages(int on) override { return script_.call("SetSkipSavedImages(" + std::to_string(on) + ")", 1); }

    std::string saveFolder = "/home/user/Pictures/Pinova";

private:
    Script& script_;
};

// All five on one script.
struct FakeRescueLibs {
    // Declared first because members are built in order and destroyed in reverse: the script
    // exists before the fakes that refer to it and outlasts them.
    Script script;
    FakeDrvCheck drvcheck{script};
    FakeGetDxVer getdxver{script};
    FakeGetOsVer getosver{script};
    FakeIsAdmin isadmin{script};
    FakeTzConfig tzconfig{script};
};

}  // namespace rescue::fake
