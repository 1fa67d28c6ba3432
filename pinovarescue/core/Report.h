#pragma once
// pinovarescue --report: every check's answer, one line each, without changing anything.
#include <string>
#include <vector>

#include "pinovarescue/core/Wizard.h"

namespace pinovarescue {

std::vector<std::string> reportLines(RescueLibs libs, const std::string& iniPath);

}  // namespace pinovarescue
