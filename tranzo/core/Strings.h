#pragma once
// Numbers of the resource strings that Tranzo's core asks for, and the lookup in the
// language of the user.
#include <string>

#include "platform/resources/Resources.h"

namespace tranzo {

enum StringId : unsigned {
    kIdsWindowTitle = 102,           // "VEXLO Tranzo": title of the main window
    kIdsSaveCaption = 2001,          // "Save"
    kIdsApplicationCaption = 2007,   // "Application"
    kIdsDefaultFolderName = 5135,    // "Pinova": the default destination below the pictures
    kIdsViewerName = 5217,           // "pview": the default linked application
    kIdsCompany = 5300,              // "VEXLO": the company key of the settings
    kIdsApplicationTitle = 57344,    // "VEXLO Tranzo"
};

// Tranzo's resources in the user's language, in any program that links Tranzo's core.
const platform::Resources& tranzoResources();

// The string in the user's language, English where that language has none.
std::string loadString(unsigned id);

}  // namespace tranzo
