#include "rescuelibs/tzconfig/TzConfig.h"

#include <sys/wait.h>

#include <thread>

#include "platform/fs/PathNames.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/instance/InstancePaths.h"
#include "platform/instance/NamedMutex.h"
#include "platform/process/Process.h"
#include "platform/text/Ascii.h"
#include "tranzo/core/Settings.h"
#include "tranzo/core/Strings.h"
#include "tranzo/core/TranzoApp.h"

namespace rescue {
namespace {

constexpr const char* kProgramName = "tranzo";
constexpr auto kPollInterval = std::chrono::milliseconds(50);

// Only looks: a Tranzo that starts meanwhile takes its mutex as usual. Without a private
// runtime folder no Tranzo can hold its mutex either.
bool tranzoRunning() {
    // A wait of zero milliseconds asks whether the mutex is free at this moment.
    return !platform::mutexLockPath(tranzo::kWindowedMutex).empty() &&
           !platform::NamedMutex::waitForRelease(tranzo::kWindowedMutex, std::chrono::milliseconds(0));
}

class TzConfig final : public ITzConfig {
public:
    TzConfig(std::string programFolder, TzTimeouts timeouts)
        : programFolder_(std::move(programFolder)), timeouts_(timeouts) {}

    // Collects children that have already ended but does not wait for the others: a Tranzo still
    // running outlives this object.
    ~TzConfig() override { reapStarted(); }

    int IsDownloaderInstalled(std::string& path) override {
        // The path is handed out even when the answer is 0.
        path = program();
        return platform::isApplicationFile(path) ? 1 : 0;
    }

    int IsDownloaderForThisWindows() override { return 1; }

    // "Not running" is -1 here, not 0, so a caller must compare with 1 and not test for nonzero.
    int IsDownloaderRunning() override { return tranzoRunning() ? 1 : -1; }

    int GetSkipSavedImages() override { return settings().save.duplicateRead != 0 ? 1 : 0; }

    int GetSaveFolder(std::string& folder) override {
        folder = settings().save.saveFolder;
        return folder.empty() ? 0 : 1;
    }

    int CheckViewerLink() override {
        const std::string link = settings().appLink.linkPath;
        const platform::PathParts parts = platform::splitPath(link);
        const std::string name = parts.baseName + parts.extension;
        const std::string viewer = tranzo::loadString(tranzo::kIdsViewerName);
        // Without a viewer name nothing may match, or an empty link would equal it.
        const bool isViewer = !viewer.empty() && platform::ascii::equalsNoCase(name, viewer);
        return isViewer && platform::isApplicationFile(link) ? 1 : 0;
    }

    // Only the value 1 counts as on; other nonzero values do not.
    int CheckViewerLaunch() override { return settings().appLink.startAfterSave == 1 ? 1 : 0; }

    // Succeeds once the mutex is held, not as soon as the process exists. The mutex is looked at
    // before the child and the deadline, so there is at least one check even with a zero timeout,
    // and a child that ends because another instance runs still gives 1.
    int StartDownloader() override {
        reapStarted();
        if (tranzoRunning()) return 1;
        const platform::StartResult started = platform::startProcess(std::vector<std::string>{program()});
        if (!started.ok()) return 0;
        started_.push_back(started.pid);
        const auto deadline = std::chrono::steady_clock::now() + timeouts_.start;
        for (;;) {
            if (tranzoRunning()) return 1;
            int status = 0;
            if (::waitpid(started.pid, &status, WNOHANG) == started.pid) {
                // waitpid has collected this child, so its id may be reused and must leave the
                // list.
                std::erase(started_, started.pid);
                return 0;  // it ended without ever running
            }
            // On a timeout the process is left running and stays in `started_`, to be collected by
            // a later call.
            if (std::chrono::steady_clock::now() >= deadline) return 0;
            std::this_thread::sleep_for(kPollInterval);
        }
    }

    // Tranzo saves its settings as it ends: only once its mutex is free can a change made
    // next no longer be overwritten.
    int CloseDownloader() override {
        if (!tranzoRunning()) return 1;
        // A Tranzo that is still starting holds its mutex before its channel listens: it is
        // asked again until it hears, ends or the time is up.
        const auto deadline = std::chrono::steady_clock::now() + timeouts_.close;
        while (!platform::sendToInstance(title(), platform::InstanceRequest::Close)) {
            if (!tranzoRunning()) {
                reapStarted();
                return 1;
            }
            if (std::chrono::steady_clock::now() >= deadline) return 0;
            std::this_thread::sleep_for(kPollInterval);
        }
        const bool ended = platform::NamedMutex::waitForRelease(tranzo::kWindowedMutex, timeouts_.close);
        reapStarted();
        return ended ? 1 : 0;
    }

    int SetSkipSavedImages(int on) override { return store().setDuplicateRead(on ? 1 : 0) ? 1 : 0; }

private:
    std::string program() const { return platform::joinPath(programFolder_, kProgramName); }
    static std::string title() { return tranzo::loadString(tranzo::kIdsWindowTitle); }
    // Opened anew for each call, so this object keeps no settings that Tranzo could change behind
    // its back.
    tranzo::SettingsStore store() const { return tranzo::SettingsStore(programFolder_, tranzo::defaultSaveFolderPath()); }
    tranzo::StoredSettings settings() const { return store().loadAll(); }

    // Tranzos started here that have ended since.
    void reapStarted() {
        std::erase_if(started_, [](pid_t pid) {
            int status = 0;
            // 0 means the child still runs and is kept. Its own id means it was collected just
            // now, and -1 that there is nothing to collect; both drop the entry.
            return ::waitpid(pid, &status, WNOHANG) != 0;
        });
    }

    std::string programFolder_;
    TzTimeouts timeouts_;
    std::vector<pid_t> started_;
};

}  // namespace

std::unique_ptr<ITzConfig> makeTzConfig(std::string programFolder, TzTimeouts timeouts) {
    return std::make_unique<TzConfig>(std::move(programFolder), timeouts);
}

}  // namespace rescue
