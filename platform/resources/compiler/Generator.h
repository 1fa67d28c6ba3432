#pragma once
// Writes a program's checked language files as C++ constant tables (platform/resources/Bundle.h).
#include <string>
#include <string_view>
#include <vector>

#include "ResourceModel.h"

namespace rescomp {

// `files` in ascending tag order, all with the ids of `base`, which is one of them. The tables
// become platform::programResourceBundle(), or platform::bundles::<bundleName>() when a name is
// given, so that one program can link the tables of another.
std::string generateTables(const std::vector<LanguageFile>& files, const LanguageFile& base,
                           std::string_view bundleName = {});

}  // namespace rescomp
