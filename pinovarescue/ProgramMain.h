#pragma once
// The whole pinovarescue program: the command line, the report, and the windowed wizard.
#include "pinovarescue/core/Wizard.h"

namespace pinovarescue {

// The wizard on the desktop, which needs the toolkit and so is linked in only by the product:
// answers the exit status.
using WindowedRun = int (*)(const char* programName, RescueLibs libs, const WebPages& webPages);

int programMain(int argc, const char* const* argv, WindowedRun windowed = nullptr);

}  // namespace pinovarescue
