/*
 * Puts each check's question to its library in a fixed order and turns the answers into lines of
 * the form "name: number (meaning)". The raw number stays in the line because several answers can
 * share one meaning. It calls only the asking methods of the libraries, not those that repair,
 * start or store.
 */
#include "pinovarescue/core/Report.h"

#include "pinovarescue/core/RescueIni.h"

namespace pinovarescue {
namespace {

// For example, "IsAdministrator" with 1 gives "IsAdministrator: 1 (administrator rights)".
std::string line(const char* check, int result, const std::string& meaning) {
    return std::string(check) + ": " + std::to_string(result) + " (" + meaning + ")";
}

// Only 1 is a yes; 0, -1 and other answers get the same "no" text and differ only in the number
// printed before it.
std::string yesNo(int result, const char* yes, const char* no) { return result == 1 ? yes : no; }

std::string driverMeaning(int result) {
    switch (result) {
    case rescue::kDriverInstalled: return "installed as shipped";
    case rescue::kDriverNothingToClear: return "not installed";
    default: return "damaged or incomplete";
    }
}

}  // namespace

std::vector<std::string> reportLines(RescueLibs libs, const std::string& iniPath) {
    std::vector<std::string> lines;
    // Zeroed first, so the line can still be built when the library fills in nothing.
    rescue::OsVersionInfo version{};
    const int read = libs.getosver.GetWindowsVersion(&version);
    const bool supported = version.major == rescue::kSupportedMajor && version.minor == rescue::kSupportedMinor;
    // The build number packs the kernel version: the major part from bit 16 up, then eight bits
    // each for the next two parts. 0x060102 is printed as 6.1.2.
    lines.push_back(line("GetWindowsVersion", read,
                         std::to_string(version.major) + "." + std::to_string(version.minor) + ", kernel " +
                             std::to_string(version.build >> 16) + "." + std::to_string((version.build >> 8) & 0xFF) +
                             "." + std::to_string(version.build & 0xFF) + ", " + version.text + ", " +
                             (supported ? "supported" : "not supported")));
    const int admin = libs.isadmin.IsAdministrator();
    lines.push_back(line("IsAdministrator", admin, yesNo(admin, "administrator rights", "no administrator rights")));
    const int player = libs.getdxver.HasRequiredDirectX();
    lines.push_back(line("HasRequiredDirectX", player, yesNo(player, "a player for AVI movies is installed",
                                                             "no player for AVI movies")));
    const int driver = libs.drvcheck.CheckCameraDriver();
    lines.push_back(line("CheckCameraDriver", driver, driverMeaning(driver)));
    std::string path;
    // The call fills in the path, so it must be finished before the line is put together. The path
    // is shown after "missing: " too.
    const int installed = libs.tzconfig.IsDownloaderInstalled(path);
    lines.push_back(line("IsDownloaderInstalled", installed, (installed == 1 ? "installed: " : "missing: ") + path));
    const int edition = libs.tzconfig.IsDownloaderForThisWindows();
    lines.push_back(line("IsDownloaderForThisWindows", edition, yesNo(edition, "this system's edition", "another edition")));
    const int running = libs.tzconfig.IsDownloaderRunning();
    lines.push_back(line("IsDownloaderRunning", running, running == 1 ? "running" : "not running"));
    const int skip = libs.tzconfig.GetSkipSavedImages();
    // The setting has three outcomes: 0 and 1 are real values, and anything else means it could
    // not be told.
    lines.push_back(line("GetSkipSavedImages", skip, skip == 0 ? "off" : skip == 1 ? "on" : "unknown"));
    std::string folder;
    const int known = libs.tzconfig.GetSaveFolder(folder);
    lines.push_back(line("GetSaveFolder", known, known == 1 ? folder : "no folder"));
    const int link = libs.tzconfig.CheckViewerLink();
    lines.push_back(line("CheckViewerLink", link, yesNo(link, "the viewer is linked", "another application or none")));
    const int launch = libs.tzconfig.CheckViewerLaunch();
    lines.push_back(line("CheckViewerLaunch", launch, yesNo(launch, "started after a save", "not started after a save")));
    const int mode = readRemovalMode(iniPath);
    // The wording follows the wizard's removal step: 2 clears the driver, and any other nonzero
    // value, such as 1 or -1, deletes it.
    const char* modeMeaning = mode == 0 ? "normal mode" : mode == 2 ? "removal by clearing" : "removal by deleting";
    lines.push_back(line("del_driver", mode, std::string(modeMeaning) + ", " + iniPath));
    return lines;
}

}  // namespace pinovarescue
