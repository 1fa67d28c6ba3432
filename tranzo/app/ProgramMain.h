#pragma once
// What tranzo and tranzo-window share: the command line, --help and --version, and the
// unattended download, none of which needs the toolkit. Without a silent switch the
// program hands over to `runWindowed`, which tranzo-window fills with its window.
#include <functional>

#include "tranzo/core/CommandLine.h"

namespace tranzo {

using RunWindow = std::function<int(const TranzoCommandLineInfo& commandLine, char** argv)>;

int programMain(int argc, char** argv, const RunWindow& runWindowed);

// The switches that the command line ignored, one line each on standard error.
void warnIgnoredSwitches(const TranzoCommandLineInfo& commandLine);

}  // namespace tranzo
