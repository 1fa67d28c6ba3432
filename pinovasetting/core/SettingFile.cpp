#include "pinovasetting/core/SettingFile.h"

#include "pinovasetting/core/Scramble.h"
#include "platform/seal/Seal.h"

namespace pinovasetting {

platform::Profile& settingsProfile() {
    static platform::Profile profile(kRegistryRoot, kApplicationName);
    return profile;
}

LoadStatus CPinovaSettingFile::load(std::string_view section, std::string_view entry) {
    content_.clear();
    keptAs_.clear();
    std::optional<std::vector<std::uint8_t>> stored = profile_.getBinary(section, entry);
    if (!stored) return LoadStatus::Missing;
    platform::Unsealed opened = platform::unseal(*stored);
    if (opened.status == platform::UnsealStatus::Refused) {
        (void)keepAside(section, entry);
        return LoadStatus::Refused;
    }
    std::vector<std::uint8_t>& bytes = opened.status == platform::UnsealStatus::Opened ? opened.plain : *stored;
    ScrambleBuffer(bytes);
    content_.assign(bytes.begin(), bytes.end());
    return LoadStatus::Loaded;
}

bool CPinovaSettingFile::keepAside(std::string_view section, std::string_view entry) {
    keptAs_.clear();
    const std::optional<std::vector<std::uint8_t>> stored = profile_.getBinary(section, entry);
    if (!stored) return false;
    // Kept under the first free name, so that a later block never buries an earlier one.
    for (int n = 1;; ++n) {
        std::string name = std::string(entry) + ".unopened" + (n > 1 ? "." + std::to_string(n) : "");
        std::optional<std::vector<std::uint8_t>> there = profile_.getBinary(section, name);
        if (there && *there != *stored) continue;
        if (!there && !profile_.writeBinary(section, name, *stored)) return false;
        keptAs_ = name;
        break;
    }
    // Only a block that is safe elsewhere leaves its place: then the user is told once.
    platform::RegKey key;
    if (platform::RegKey::open(platform::Hive::CurrentUser, profile_.sectionPath(section), platform::Access::Write, key) ==
        platform::RegStatus::Ok)
        (void)key.remove(entry);
    return true;
}

bool CPinovaSettingFile::save(std::string_view section, std::string_view entry) {
    std::vector<std::uint8_t> bytes(content_.begin(), content_.end());
    content_.clear();
    ScrambleBuffer(bytes);
    std::optional<std::vector<std::uint8_t>> sealed = platform::seal(bytes);
    if (!sealed) return false;
    // A block of this kind that did not open stays where it was until it has been moved aside.
    std::optional<std::vector<std::uint8_t>> stored = profile_.getBinary(section, entry);
    if (stored && platform::unseal(*stored).status == platform::UnsealStatus::Refused) {
        CPinovaSettingFile aside(profile_);
        if (aside.load(section, entry) != LoadStatus::Refused || aside.keptAs().empty()) return false;
    }
    return profile_.writeBinary(section, entry, *sealed);
}

}  // namespace pinovasetting
