/*
 * Starts the desktop's handler for an address and polls it every 20 ms for up to five seconds, so
 * that an early failure can be told to the caller.
 */
#include "pinovarescue/core/Browser.h"

#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/process/Process.h"

namespace pinovarescue {

bool openInBrowser(const std::string& address) {
    const platform::StartResult started = platform::openWithDesktop(address);
    if (!started.ok()) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = ::waitpid(started.pid, &status, WNOHANG);
        // A handler ended by a signal counts as a failure, just like a nonzero exit status.
        if (done == started.pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0) return true;  // reaped elsewhere: nothing more to learn
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace pinovarescue
