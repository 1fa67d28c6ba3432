#pragma once
// Writes a program's checked language files as C++ constant tables (platform/resources/Bundle.h).
#include <string>
#include <vector>

#include "ResourceModel.h"

namespace rescomp {

// `files` in ascending tag order, all with the ids of `base`, which is one of them.
std::string generateTables(const std::vector<LanguageFile>& files, const LanguageFile& base);

}  // namespace rescomp
