/*
 * Loads Tranzo's settings from the registry into one record and writes them back, with a default
 * for values that are missing. loadAll reads through a profile, takes the LAN values from
 * readLanSettings and fills in defaults; saveAll gathers its values in one batch and commits it at
 * the end. The store object holds just the two folders the defaults come from, so every load reads
 * the registry again. The transfer status and the repeat switch also have setters that write one
 * value at once, outside that batch.
 */
#include "tranzo/core/Settings.h"

#include <algorithm>

#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"
#include "platform/fs/Paths.h"
#include "platform/registry/Registry.h"
#include "platform/text/Ascii.h"
#include "tranzo/core/RegistryPaths.h"
#include "tranzo/core/Strings.h"

namespace tranzo {
namespace {

constexpr std::string_view kSaveInfo = "SaveInfo1";
constexpr std::string_view kApplicationInfo = "ApplicationInfo1";
constexpr std::string_view kIpConfig = "IpConfig";
constexpr std::string_view kSelectFolder = "SelectFolder";
constexpr std::string_view kSkins = "Skins";
// The order is the index into the LAN parameter arrays: loading and saving both walk this list, so
// a reordering would swap values between entries.
constexpr std::array<std::string_view, 7> kLanNames = {"DefPort", "SchPort", "OpenTim", "CRecTim",
                                                       "DRecTim", "AcptTim", "PrgeTim"};

platform::Profile profile() { return platform::Profile(std::string(kCompany), std::string(kApplication)); }

// The registry holds unsigned 32-bit numbers. Casting the fallback there and the result back keeps
// negative values whole: -1 travels as 4294967295 and returns as -1.
int getSigned(const platform::Profile& p, std::string_view section, std::string_view entry, int fallback) {
    return static_cast<int>(p.getInt(section, entry, static_cast<std::uint32_t>(fallback)));
}

std::string historyName(std::string_view stem, std::size_t n) { return std::string(stem) + std::to_string(n); }

// Reads slots 1 to 10, such as "SaveHistory1", and closes gaps: with only slots 1 and 3 filled the
// list has two entries.
std::vector<std::string> readHistory(const platform::Profile& p, std::string_view stem) {
    std::vector<std::string> list;
    for (std::size_t n = 1; n <= kHistoryLimit; ++n) {
        std::string entry = p.getString(kSelectFolder, historyName(stem, n), "");
        if (!entry.empty()) list.push_back(std::move(entry));
    }
    return list;
}

// Slots past the list are emptied: reading drops empty entries, so an old value left there
// would come back as a duplicate once the list had shrunk.
void writeHistory(const platform::Profile& p, platform::RegBatch& batch, std::string_view stem,
                  const std::vector<std::string>& list) {
    for (std::size_t n = 1; n <= kHistoryLimit; ++n) {
        const bool inList = n <= list.size();
        // A missing slot and an empty one both read as "", so neither is written needlessly.
        if (!inList && p.getString(kSelectFolder, historyName(stem, n), "").empty()) continue;
        batch.set(p.sectionPath(kSelectFolder), historyName(stem, n),
                  platform::RegValue{inList ? list[n - 1] : std::string()});
    }
}

}  // namespace

SettingsStore::SettingsStore(std::string programFolder, std::string defaultSaveFolder)
    : programFolder_(std::move(programFolder)), defaultSaveFolder_(std::move(defaultSaveFolder)) {}

std::string SettingsStore::defaultLinkPath() const {
    std::string path = platform::joinPath(programFolder_, loadString(kIdsViewerName));
    return platform::fileExists(path) ? path : std::string();
}

StoredSettings SettingsStore::loadAll() const {
    const platform::Profile p = profile();
    StoredSettings s;

    SaveSettings& save = s.save;
    save.caption = loadString(kIdsSaveCaption);
    save.saveFolder = p.getString(kSaveInfo, "SaveFolder", "");
    // An empty stored folder counts as none set.
    if (save.saveFolder.empty()) save.saveFolder = defaultSaveFolder_;
    // These fixed values are neither read from the registry nor written by saveAll.
    save.reserved = {};
    save.conversionKind = 0;
    save.conversionParameter = 0;
    save.alwaysOne = 1;
    // The fallbacks here are 1 although the record's own initial values are 0, so a first run
    // starts with these options on.
    save.autoSave = getSigned(p, kSaveInfo, "SaveAuto", 1);
    save.autoCreate = getSigned(p, kSaveInfo, "SaveAutoCreate", 1);
    save.autoCreateType = getSigned(p, kSaveInfo, "SaveAutoCreateType", 1);
    save.duplicateRead = getSigned(p, kSaveInfo, "SaveDuplicateRead", 1);
    s.appLink.startAfterSave = getSigned(p, kApplicationInfo, "SaveAplOpen", 1);

    s.appLink.caption = loadString(kIdsApplicationCaption);
    s.appLink.linkPath = p.getString(kApplicationInfo, "AplLinkPath", "");
    if (s.appLink.linkPath.empty()) s.appLink.linkPath = defaultLinkPath();

    const LanSettings lan = readLanSettings();
    save.ipAddress = lan.address;
    save.lanParameters = lan.parameters;

    s.saveHistory = readHistory(p, "SaveHistory");
    s.aplHistory = readHistory(p, "AplHistory");

    const std::string skinsFolder = platform::joinPath(programFolder_, "Skins");
    if (platform::folderExists(skinsFolder)) {
        s.skinFile = p.getString(kSkins, "IntFilePath", platform::joinPath(skinsFolder, "Basic.ini"));
        // A skin file that is gone leaves the name empty, which means the built-in look.
        if (!platform::fileExists(s.skinFile)) s.skinFile.clear();
    }
    return s;
}

Point SettingsStore::loadWindowPosition(std::optional<Size> screen, Size window) const {
    const platform::Profile p = profile();
    const Size area = screen.value_or(kFallbackScreen);
    // The largest left edge that keeps the window on the screen: 800 - 312 = 488 for the built-in
    // window on the fallback screen. It is negative when the window is wider than the screen.
    const int maxX = area.width - window.width;
    const int maxY = area.height - window.height;
    Point at;
    // The upper bound is applied before the lower one, so 0 wins when the window does not fit:
    // with maxX = -200 the result is 0 and the top left corner stays visible. A stored 600 with
    // maxX = 488 becomes 488.
    at.x = std::max(std::min(getSigned(p, kSkins, "xPosition", maxX), maxX), 0);
    at.y = std::max(std::min(getSigned(p, kSkins, "yPosition", 0), maxY), 0);
    return at;
}

bool SettingsStore::saveAll(const StoredSettings& s, std::optional<Point> window) {
    const platform::Profile p = profile();
    // The lambdas below only collect values; nothing is written before commit.
    platform::RegBatch batch(platform::Hive::CurrentUser);
    const auto writeInt = [&](std::string_view section, std::string_view entry, std::uint32_t value) {
        batch.set(p.sectionPath(section), entry, platform::RegValue{value});
    };
    const auto writeSigned = [&](std::string_view section, std::string_view entry, int value) {
        writeInt(section, entry, static_cast<std::uint32_t>(value));
    };
    const auto writeString = [&](std::string_view section, std::string_view entry, const std::string& value) {
        batch.set(p.sectionPath(section), entry, platform::RegValue{value});
    };
    writeString(kSaveInfo, "SaveFolder", s.save.saveFolder);
    writeSigned(kSaveInfo, "SaveAuto", s.save.autoSave);
    writeSigned(kSaveInfo, "SaveAutoCreate", s.save.autoCreate);
    writeSigned(kSaveInfo, "SaveAutoCreateType", s.save.autoCreateType);
    writeSigned(kSaveInfo, "SaveDuplicateRead", s.save.duplicateRead);
    writeSigned(kApplicationInfo, "SaveAplOpen", s.appLink.startAfterSave);
    writeString(kApplicationInfo, "AplLinkPath", s.appLink.linkPath);
    writeInt(kIpConfig, "IpAddr", s.save.ipAddress);
    for (std::size_t i = 0; i < kLanNames.size(); ++i) writeInt(kIpConfig, kLanNames[i], s.save.lanParameters[i]);
    writeHistory(p, batch, "SaveHistory", s.saveHistory);
    writeHistory(p, batch, "AplHistory", s.aplHistory);
    // An empty name is not written, so the stored skin path survives a run in which its file or
    // the skins folder was missing.
    if (!s.skinFile.empty()) writeString(kSkins, "IntFilePath", s.skinFile);
    if (window) {
        writeSigned(kSkins, "xPosition", window->x);
        writeSigned(kSkins, "yPosition", window->y);
    }
    return batch.commit() == platform::RegStatus::Ok;
}

bool SettingsStore::setTransferStatus(TransferStatus status) {
    return profile().writeInt("Transfer", "Status", static_cast<std::uint32_t>(status));
}

// Opens the key itself instead of using the profile, because the caller must be able to tell a
// missing key from values that are 0.
LanSettings readLanSettings() {
    LanSettings lan;
    platform::RegKey key;
    lan.keyFound = platform::RegKey::open(platform::Hive::CurrentUser, kIpConfigKey, platform::Access::Read, key) ==
                   platform::RegStatus::Ok;
    if (!lan.keyFound) return lan;
    const auto read = [&key](std::string_view name) {
        std::uint32_t value = 0;
        return key.queryDword(name, value) == platform::RegStatus::Ok ? value : 0u;
    };
    lan.address = read("IpAddr");
    // The cast keeps the low 16 bits: a stored 70000 becomes 4464.
    for (std::size_t i = 0; i < kLanNames.size(); ++i) lan.parameters[i] = static_cast<std::uint16_t>(read(kLanNames[i]));
    return lan;
}

bool SettingsStore::setDuplicateRead(int duplicateRead) {
    return profile().writeInt(kSaveInfo, "SaveDuplicateRead", static_cast<std::uint32_t>(duplicateRead));
}

std::string defaultSaveFolderPath() {
    return platform::joinPath(platform::picturesFolder(), loadString(kIdsDefaultFolderName));
}

// With {A, B, C} and "b" the list becomes {b, A, C}: the new spelling wins. `entry` must not view
// a string inside `list`, because the erase comes before the copy.
void updateHistory(std::vector<std::string>& list, std::string_view entry) {
    const auto same = std::find_if(list.begin(), list.end(),
                                   [entry](const std::string& item) { return platform::ascii::equalsNoCase(item, entry); });
    if (same != list.end()) list.erase(same);
    list.insert(list.begin(), std::string(entry));
    // The new entry is already in front, so the cut drops the oldest one.
    if (list.size() > kHistoryLimit) list.resize(kHistoryLimit);
}

}  // namespace tranzo
