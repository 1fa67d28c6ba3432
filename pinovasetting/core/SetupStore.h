#pragma once
// All seven kinds loaded at once, for the command line: the lists and any refused block.
#include <optional>
#include <string>
#include <vector>

#include "pinovasetting/core/Messages.h"
#include "pinovasetting/core/ParameterFile.h"
#include "pinovasetting/core/SettingFile.h"

namespace pinovasetting {

// A stored block that was moved aside, and the text that tells the user.
struct RefusedBlock {
    std::string section;  // "Dialup", ...
    std::string keptAs;   // the value name the block was moved to
    unsigned message = msg::BlockKeptAside;  // %s: the section, %s: keptAs
};

// The block `load` moved aside, if it moved one.
template <typename Record>
std::optional<RefusedBlock> movedAside(const KindLoad& load) {
    if (load.status == LoadStatus::Refused) return RefusedBlock{sectionOf<Record>(), load.keptAs, msg::BlockKeptAside};
    if (load.status == LoadStatus::Damaged) return RefusedBlock{sectionOf<Record>(), load.keptAs, msg::DamagedBlockKeptAside};
    return std::nullopt;
}

// Loads every kind from the store into `setups`; answers the kinds whose block was refused
// or damaged (they start empty).
std::vector<RefusedBlock> loadAllSetups(AllSetups& setups, platform::Profile& profile = settingsProfile());

}  // namespace pinovasetting
