#pragma once
// The whole pinftpd program: the command line, the windowed run, and the headless run, which
// loads the configuration, applies and starts as the window's buttons do, serves until
// SIGINT or SIGTERM and then quits.
#include "pinftpd/core/ProgramOptions.h"
#include "pinftpd/core/ServerEnvironment.h"

namespace pinftpd {

// The run with the window, which needs the toolkit and so is linked in only by the product:
// answers the exit code.
using WindowedRun = int (*)(const char* programName, const ProgramOptions& options, const ServerLimits& limits);

// Answers the exit code. `windowed` runs the program without --headless (nullptr: a build
// without windows).
int programMain(int argc, const char* const* argv, const ServerLimits& limits, WindowedRun windowed = nullptr);

}  // namespace pinftpd
