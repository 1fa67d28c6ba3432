#pragma once
// The windowed run of pinovasetting on the Qt desktop: one instance per user.
namespace pinovasetting {

// Answers the exit code.
int runWindowed(const char* programName);

}  // namespace pinovasetting
