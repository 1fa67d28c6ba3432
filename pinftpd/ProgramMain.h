#pragma once
// The whole pinftpd program: the command line, the windowed run, and the headless run, which
// loads the configuration, applies and starts as the window's buttons do, serves until
// SIGINT or SIGTERM and then quits.
#include "pinftpd/core/ProgramOptions.h"

namespace pinftpd {

inline constexpr int kIdleLimitSeconds = 90;

// The run with the window, which needs the toolkit and so is linked in only by the product:
// answers the exit code.
using WindowedRun = int (*)(const char* programName, const ProgramOptions& options, int idleLimit);

// Answers the exit code. `idleLimit` is the watchdog's limit in seconds; `windowed` runs
// the program without --headless (nullptr: a build without windows).
int programMain(int argc, const char* const* argv, int idleLimit, WindowedRun windowed = nullptr);

}  // namespace pinftpd
