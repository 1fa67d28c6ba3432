#pragma once
// The whole pinovasetting program: the command line, which needs no display, and the
// windowed run, linked in only where the toolkit is.
namespace pinovasetting {

using WindowedRun = int (*)(const char* programName);

// Answers the exit code: 0 done, 1 failed, 2 a usage error.
int programMain(int argc, const char* const* argv, WindowedRun windowed = nullptr);

}  // namespace pinovasetting
