#pragma once
// All seven kinds loaded at once, for the command line: the lists and any refused block.
#include <string>
#include <vector>

#include "pinovasetting/core/ParameterFile.h"
#include "pinovasetting/core/SettingFile.h"

namespace pinovasetting {

struct RefusedBlock {
    std::string section;  // "Dialup", ...
    std::string keptAs;   // the value name the block was moved to
};

// Loads every kind from the store into `setups`; answers the kinds whose block was refused
// (they start empty).
std::vector<RefusedBlock> loadAllSetups(AllSetups& setups, platform::Profile& profile = settingsProfile());

}  // namespace pinovasetting
