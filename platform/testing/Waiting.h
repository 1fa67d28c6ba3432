#pragma once
// Waiting in tests for what another process does: a condition that comes true, a child that ends.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>

namespace platform::testing {

// Polls `condition` for up to ten seconds; whether it came true.
inline bool eventually(const std::function<bool()>& condition) {
    using namespace std::chrono_literals;
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

// Exit code of a child that ends within the wait; -1 when it was killed or ran on (it is then
// killed). `finished` tells whether it ended by itself.
inline int exitCode(pid_t pid, bool* finished = nullptr) {
    int status = 0;
    const bool done = eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (finished) *finished = done;
    if (!done) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform::testing
