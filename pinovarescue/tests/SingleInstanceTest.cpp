// One wizard per user, with real processes on the offscreen display: a second start hands
// "show" to the first and ends, and "close" on the instance channel ends the first.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/instance/InstanceChannel.h"
#include "platform/instance/NamedMutex.h"
#include "platform/process/Process.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kMutex = "MUTEX_PINOVA_RESCUE";
constexpr const char* kTitle = "Pinovaﾚｽｷｭｰ";

// The exit status of `pid` once it ends within `limit`; -1 when it is still running.
int waitForExit(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
}

TEST(WizardInstance, ASecondStartShowsTheFirstAndCloseEndsIt) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const platform::StartResult first = platform::startProcess(std::vector<std::string>{PINOVARESCUE});
    ASSERT_TRUE(first.ok());
    // Running once it holds its mutex (looked at, never taken).
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (platform::NamedMutex::waitForRelease(kMutex, 0ms) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(platform::NamedMutex::waitForRelease(kMutex, 0ms));
    // Its channel listens a moment after the mutex is taken.
    bool reachable = false;
    for (int i = 0; i < 500 && !reachable; ++i) {
        reachable = platform::sendToInstance(kTitle, platform::InstanceRequest::Show);
        if (!reachable) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(reachable);

    const platform::StartResult second = platform::startProcess(std::vector<std::string>{PINOVARESCUE});
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(waitForExit(second.pid, 20s), 0);
    EXPECT_EQ(waitForExit(first.pid, 200ms), -1);  // the first one still runs

    EXPECT_TRUE(platform::sendToInstance(kTitle, platform::InstanceRequest::Close));
    EXPECT_EQ(waitForExit(first.pid, 20s), 0);
    EXPECT_TRUE(platform::NamedMutex::waitForRelease(kMutex, 0ms));
}

}  // namespace
