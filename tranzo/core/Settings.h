#pragma once
// Tranzo's lasting settings: the records the main window and the engines share, and the
// store that loads and saves them in the settings store under Software\VEXLO\VEXLO Tranzo.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tranzo {

struct SaveSettings {
    std::string caption;     // caption of the save button
    std::string saveFolder;  // destination of downloads
    int conversionKind = 0;
    int conversionParameter = 0;
    std::array<int, 3> reserved{};
    int alwaysOne = 1;
    int autoCreate = 0;      // 1: sub-folders below saveFolder
    int autoCreateType = 0;  // with autoCreate: 1 a folder per shooting date, 0 per save
    int autoSave = 0;        // 1: save when the camera is plugged in
    int duplicateRead = 0;   // 1: the camera skips what was saved before
    std::uint32_t ipAddress = 0;  // first octet in the most significant byte; 0 none
    std::array<std::uint16_t, 7> lanParameters{};
};

struct AppLinkSettings {
    std::string caption;
    std::string linkPath;  // the linked application
    int startAfterSave = 0;
};

// The LAN camera's settings in "IpConfig", as the camera link gets them.
struct LanSettings {
    bool keyFound = false;       // without the key no parameter block is handed over
    std::uint32_t address = 0;   // "IpAddr", first octet in the most significant byte; 0 none
    std::array<std::uint16_t, 7> parameters{};  // "DefPort" to "PrgeTim", low 16 bits each
};

// Values that cannot be read count as 0.
LanSettings readLanSettings();

// Published for programs outside Tranzo in "Transfer"/"Status".
enum class TransferStatus : std::uint32_t { Idle = 0, Running = 1, Ended = 2 };

inline constexpr std::size_t kHistoryLimit = 10;

struct StoredSettings {
    SaveSettings save;
    AppLinkSettings appLink;
    std::vector<std::string> saveHistory;  // most recent first
    std::vector<std::string> aplHistory;
    std::string skinFile;  // empty: the built-in look
};

struct Size {
    int width = 0;
    int height = 0;
};

struct Point {
    int x = 0;
    int y = 0;
};

inline constexpr Size kFallbackScreen{800, 600};
inline constexpr Size kBuiltInWindow{312, 52};

class SettingsStore {
public:
    SettingsStore(std::string programFolder, std::string defaultSaveFolder);

    // Everything but the window position, which needs the size of the skin just loaded.
    StoredSettings loadAll() const;
    // Where the main window goes: the stored position kept on the screen, by default the
    // top right corner. No screen known (nullopt) counts as 800 by 600.
    Point loadWindowPosition(std::optional<Size> screen, Size window) const;
    // Every profile value but the transfer status, in one write; `window` is the window's top
    // left corner, nothing when the window system did not tell where the window is (the stored
    // place stays). False when the settings could not be written (nothing of them was).
    [[nodiscard]] bool saveAll(const StoredSettings& settings, std::optional<Point> window);

    [[nodiscard]] bool setTransferStatus(TransferStatus status);
    // "SaveDuplicateRead" alone, for a program outside Tranzo; false when it was not stored.
    [[nodiscard]] bool setDuplicateRead(int duplicateRead);

    const std::string& defaultSaveFolder() const { return defaultSaveFolder_; }

private:
    std::string defaultLinkPath() const;

    std::string programFolder_;
    std::string defaultSaveFolder_;
};

// The pictures folder plus the default folder name: the destination when none is set.
std::string defaultSaveFolderPath();

// Moves `entry` to the front of `list` (an equal entry in another letter case is replaced)
// and keeps at most kHistoryLimit entries.
void updateHistory(std::vector<std::string>& list, std::string_view entry);

}  // namespace tranzo
