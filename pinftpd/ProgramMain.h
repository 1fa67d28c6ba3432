#pragma once
// The whole pinftpd program: the command line, and the headless run, which loads the
// configuration, applies and starts as the window's buttons do, serves until SIGINT or
// SIGTERM and then quits.
#include "pinftpd/core/ProgramOptions.h"

namespace pinftpd {

inline constexpr int kIdleLimitSeconds = 90;

// Answers the exit code. `idleLimit` is the watchdog's limit in seconds.
int programMain(int argc, const char* const* argv, int idleLimit);

}  // namespace pinftpd
