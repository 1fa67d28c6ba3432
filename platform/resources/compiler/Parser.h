#pragma once
// Reads one language file into its model. A syntax error ends the file at the first fault; a
// fault of meaning (unknown flag, duplicate id, unreadable image) is reported and reading goes on.
#include <string>

#include "Diagnostics.h"
#include "ResourceModel.h"

namespace rescomp {

// Fills `file` from file.path (images are read from the file's folder); false when anything
// was reported.
bool parseLanguageFile(LanguageFile& file, Diagnostics& diagnostics);

}  // namespace rescomp
