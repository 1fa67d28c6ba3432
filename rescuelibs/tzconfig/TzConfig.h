#pragma once
// Tranzo as the wizard sees it: installed, running, its settings, started and closed.
#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rescue {

class ITzConfig {
public:
    virtual ~ITzConfig() = default;
    // 1 when Tranzo's program is installed; `path` gets its file.
    virtual int IsDownloaderInstalled(std::string& path) = 0;
    // 1: the installed Tranzo is the edition for this system (there is only one here).
    virtual int IsDownloaderForThisWindows() = 0;
    // 1 running, -1 not running.
    virtual int IsDownloaderRunning() = 0;
    // Skipping what was saved before: 1 on, 0 off.
    virtual int GetSkipSavedImages() = 0;
    // 1 with the folder Tranzo saves into (its default when none is set), else 0.
    virtual int GetSaveFolder(std::string& folder) = 0;
    // 1 when Tranzo's linked application is its viewer, else 0.
    virtual int CheckViewerLink() = 0;
    // 1 when Tranzo starts the linked application after a save, else 0.
    virtual int CheckViewerLaunch() = 0;
    // Non-zero once Tranzo runs (also when it ran already); 0 when it could not be started.
    virtual int StartDownloader() = 0;
    // 1 once Tranzo has ended (also when it was not running); 0 when it is still running.
    virtual int CloseDownloader() = 0;
    // 1 when the setting is stored, 0 when not.
    virtual int SetSkipSavedImages(int on) = 0;
};

struct TzTimeouts {
    std::chrono::milliseconds start{15000};  // until a started Tranzo holds its mutex
    std::chrono::milliseconds close{15000};  // until a closed Tranzo has let go of it
};

// Tranzo in `programFolder` (the folder of its program "tranzo"), its settings in the user's
// settings store.
std::unique_ptr<ITzConfig> makeTzConfig(std::string programFolder, TzTimeouts timeouts = {});

}  // namespace rescue
