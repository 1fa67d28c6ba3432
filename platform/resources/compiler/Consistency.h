#pragma once
// The checks across a program's language files: every language defines exactly the ids of the
// base language, and every reference inside a file (a dialog's menu, a control's image) exists.
#include <vector>

#include "Diagnostics.h"
#include "ResourceModel.h"

namespace rescomp {

void checkReferences(const LanguageFile& file, Diagnostics& diagnostics);

// Compares every file with `base`: strings, dialogs with their named controls and kinds, menus
// with their command ids, bitmaps and icons.
void checkSameIds(const std::vector<LanguageFile>& files, const LanguageFile& base, Diagnostics& diagnostics);

}  // namespace rescomp
