#pragma once
// The suite's trace log. Each call appends one line with the local time, the process id, the
// caller's source name and line and the message to $XDG_STATE_HOME/vexlo/<program>.log
// (default ~/.local/state/vexlo/). At kRotationBytes the file becomes <program>.log.1,
// replacing the older one. Safe to call from any thread and from several processes at once;
// a log that cannot be written is skipped without a word to the caller.
#include <cstddef>
#include <string>
#include <string_view>

class LogWriterHelper {
public:
    static constexpr std::size_t kRotationBytes = 1 << 20;

    // `module` is unused and may be null; the two integers are unused and are passed as 0.
    // Messages longer than 255 bytes are cut at a character boundary.
    static void writeLog(void* module, const char* sourceName, int line, int, int, const char* message);

    // The line writeLog would append now, kept for writeLines: for callers that do work on
    // several threads and put its lines back into order before they are written.
    static std::string formatLog(const char* sourceName, int line, const char* message);
    // Appends whole lines as formatLog makes them, in one write.
    static void writeLines(std::string_view lines);

    // Names the log file (<name>.log); the default is the executable's file name. The next
    // line opens the log afresh, in the folder that the environment names at that moment.
    static void setProgramName(std::string_view name);
};
