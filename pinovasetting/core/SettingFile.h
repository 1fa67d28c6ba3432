#pragma once
// CPinovaSettingFile: one stored block of lines, kept as the binary value "Data" of a kind's
// section under HKEY_CURRENT_USER\Software\VEXLO\PinovaSetting. The lines are scrambled and
// then sealed for this user on this machine before they are stored; a block stored before
// sealing (scrambled only) still loads and is sealed at its next store. A sealed block that
// does not open here is never read as lines and never overwritten: it is moved aside under
// another value name and the kind starts empty.
#include <string>
#include <string_view>

#include "pinovasetting/core/LineFormat.h"
#include "platform/registry/Registry.h"

namespace pinovasetting {

inline constexpr const char* kRegistryRoot = "VEXLO";
inline constexpr const char* kApplicationName = "PinovaSetting";
inline constexpr const char* kDataEntry = "Data";

// HKEY_CURRENT_USER\Software\VEXLO\PinovaSetting.
platform::Profile& settingsProfile();

enum class LoadStatus {
    Loaded,
    Missing,  // no stored value (first start, or a kind never stored)
    Refused,  // a sealed block that does not open here; moved aside (keptAs)
    Damaged,  // a block that holds no setup at all; moved aside (keptAs)
};

class CPinovaSettingFile {
public:
    explicit CPinovaSettingFile(platform::Profile& profile = settingsProfile()) : profile_(profile) {}

    LoadStatus load(std::string_view section, std::string_view entry);
    // Scrambles, seals and stores the content, then empties it. False when it could not be
    // sealed or stored (nothing is then stored unsealed).
    bool save(std::string_view section, std::string_view entry);

    std::string& content() { return content_; }
    // After Refused or Damaged: the value name the block was moved to.
    const std::string& keptAs() const { return keptAs_; }
    // Moves the stored block to the first free name beside it; false when it stays.
    bool keepAside(std::string_view section, std::string_view entry);

private:
    platform::Profile& profile_;
    std::string content_;
    std::string keptAs_;
};

struct KindLoad {
    LoadStatus status = LoadStatus::Missing;
    std::string keptAs;  // Refused: where the block went
};

template <typename Record>
bool storeKind(const SetupList<Record>& list, platform::Profile& profile = settingsProfile()) {
    CPinovaSettingFile file(profile);
    for (const Record& record : list) writeRecord(file.content(), record);
    return file.save(sectionOf<Record>(), kDataEntry);
}

template <typename Record>
KindLoad loadKind(SetupList<Record>& list, platform::Profile& profile = settingsProfile()) {
    list.clear();
    CPinovaSettingFile file(profile);
    KindLoad result{file.load(sectionOf<Record>(), kDataEntry), file.keptAs()};
    if (result.status != LoadStatus::Loaded) return result;
    list = readBlock<Record>(file.content());
    // Text without a single setup in it is damaged: kept aside as a block that does not open is.
    const bool text = file.content().find_first_not_of(std::string_view("\0 \t\r\n", 5)) != std::string::npos;
    if (list.empty() && text && file.keepAside(sectionOf<Record>(), kDataEntry))
        result = {LoadStatus::Damaged, file.keptAs()};
    return result;
}

}  // namespace pinovasetting
