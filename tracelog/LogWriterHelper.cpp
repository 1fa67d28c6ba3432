#include "tracelog/LogWriterHelper.h"

#include "platform/fs/Paths.h"
#include "tracelog/LogLine.h"
#include "tracelog/RotatingLog.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>

namespace {

std::string executableName() {
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "pinova";
    const std::string_view path(buffer, static_cast<std::size_t>(length));
    return std::string(path.substr(path.rfind('/') + 1));
}

struct Logger {
    std::mutex mutex;
    std::string programName = executableName();
    std::unique_ptr<tracelog::RotatingLog> log;  // opened by the first line
};

// The process id every line carries, asked for once per process (a forked child asks again).
std::atomic<pid_t> cachedPid{0};

pid_t processId() {
    static const bool watched = [] {
        ::pthread_atfork(nullptr, nullptr, [] { cachedPid.store(0, std::memory_order_relaxed); });
        return true;
    }();
    (void)watched;
    pid_t pid = cachedPid.load(std::memory_order_relaxed);
    if (pid == 0) {
        pid = ::getpid();
        cachedPid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

// Never destroyed, so that threads still logging while the process exits find it intact.
Logger& logger() {
    static Logger* instance = new Logger;
    return *instance;
}

// The line of `message` as it happens now, in `text` (kLineCapacity bytes); its length.
std::size_t lineNow(char* text, const char* sourceName, int line, const char* message) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return tracelog::formatLine(text, now, processId(), sourceName ? sourceName : "", line, message ? message : "");
}

void append(std::string_view lines) {
    Logger& state = logger();
    const std::lock_guard lock(state.mutex);
    if (!state.log) {
        state.log = std::make_unique<tracelog::RotatingLog>(platform::stateHome() + "/vexlo",
                                                            state.programName + ".log", LogWriterHelper::kRotationBytes);
    }
    state.log->append(lines);
}

}  // namespace

void LogWriterHelper::writeLog(void*, const char* sourceName, int line, int, int, const char* message) {
    char text[tracelog::kLineCapacity];
    writeLines({text, lineNow(text, sourceName, line, message)});
}

std::string LogWriterHelper::formatLog(const char* sourceName, int line, const char* message) {
    char text[tracelog::kLineCapacity];
    return std::string(text, lineNow(text, sourceName, line, message));
}

void LogWriterHelper::writeLines(std::string_view lines) {
    if (lines.empty()) return;
    const int savedErrno = errno;
    try {
        append(lines);
    } catch (...) {
        // Out of memory while opening the log: these lines are lost, the caller carries on.
    }
    errno = savedErrno;
}

void LogWriterHelper::setProgramName(std::string_view name) {
    const std::string_view fileName = name.substr(name.rfind('/') + 1);
    if (fileName.empty()) return;
    try {
        Logger& state = logger();
        const std::lock_guard lock(state.mutex);
        state.programName = fileName;
        state.log.reset();
    } catch (...) {
        // Keeps the old name.
    }
}

