#pragma once
// Tranzo's start-up: one process is either the windowed downloader (tray icon and main
// window) or one unattended download; each mode runs once per user. The code of run()'s
// answer is the process's exit status: a result code in silent mode, 0 in windowed mode.
#include <functional>
#include <memory>
#include <optional>

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "tranzo/core/CommandLine.h"
#include "tranzo/core/MainWindow.h"
#include "tranzo/core/ResultCodes.h"

namespace tranzo {

inline constexpr const char* kWindowedMutex = "MUTEX_VEXLO_TRANZO";
inline constexpr const char* kSilentMutex = "MUTEX_VEXLO_TRANZO_SILENT";

class TranzoApp {
public:
    using MainWindowFactory = std::function<std::unique_ptr<MainWindow>(const AppContext&)>;

    TranzoApp(camlink::ICamLink& link, camlink::IXifLib& xif, MainWindowFactory makeMainWindow);

    Outcome run(const TranzoCommandLineInfo& commandLine);

    const camlink::CommPortParams& commPortParams() const { return commPortParams_; }

private:
    Outcome initInstance(const TranzoCommandLineInfo& commandLine);
    Outcome exitInstance(Outcome result, bool silentAsked);
    // Program folder and default save folder; false when the program's path is unknown.
    bool findFolders();
    Outcome runSilent(const TranzoCommandLineInfo& commandLine);
    Outcome runWindowed(const TranzoCommandLineInfo& commandLine);
    // The LAN camera's parameters and address, from the settings, into the camera link.
    void handOverLan();

    camlink::ICamLink& link_;
    camlink::IXifLib& xif_;
    MainWindowFactory makeMainWindow_;
    camlink::CommPortParams commPortParams_{};
    std::string programFolder_;
    std::string defaultSaveFolder_;
    std::optional<platform::NamedMutex> mutex_;  // held until the process ends
};

}  // namespace tranzo
