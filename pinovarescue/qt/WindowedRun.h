#pragma once
#include "pinovarescue/ProgramMain.h"

namespace pinovarescue {

// One wizard per user: a second start brings the first one's page to the front and ends.
int runWindowed(const char* programName, RescueLibs libs, const WebPages& webPages);

}  // namespace pinovarescue
