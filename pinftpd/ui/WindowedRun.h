#pragma once
// pinftpd with its window: one instance per user (a second start shows the first one's
// window and ends), the control window on the Qt desktop, the server's events on the
// reactor inside the Qt loop.
#include "pinftpd/core/ProgramOptions.h"
#include "pinftpd/core/ServerEnvironment.h"

namespace pinftpd {

// Answers the exit code; fits ProgramMain's WindowedRun.
int runWindowed(const char* programName, const ProgramOptions& options, const ServerLimits& limits);

}  // namespace pinftpd
