// The windowed pinovasetting as real processes: one instance per user; a second start asks
// the first to show its window and ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/instance/InstanceChannel.h"
#include "platform/instance/InstancePaths.h"
#include "platform/instance/NamedMutex.h"
#include "platform/process/Process.h"
#include "platform/testing/OffscreenChildren.h"
#include "platform/testing/Waiting.h"

namespace pinovasetting {
namespace {

using namespace std::chrono_literals;
// Must equal the title the program uses, since the socket's path is formed from it; otherwise the
// tests would wait on a socket that nobody opens.
constexpr const char* kTitle = "Pinova Setting";
constexpr const char* kMutex = "MUTEX_PINOVASETTING";

using platform::testing::eventually;
using platform::testing::exitCode;

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::childWindowsOffscreen(); }
    // The caller has to collect the child, through exitCode or waitpid.
    pid_t start() {
        const platform::StartResult started = platform::startProcess(std::vector<std::string>{PINOVASETTING_BINARY});
        EXPECT_TRUE(started.ok()) << started.error;
        return started.pid;
    }
};

TEST_F(SingleInstance, ASecondStartLeavesTheFirstRunningAndEnds) {
    const pid_t first = start();
    struct stat info {};
    // The socket shows that the first instance is up and listening; a second start before that
    // could come too early.
    ASSERT_TRUE(eventually([&] { return ::stat(platform::instanceSocketPath(kTitle).c_str(), &info) == 0; }));
    EXPECT_TRUE(platform::NamedMutex::acquire(kMutex).alreadyExists());
    EXPECT_EQ(exitCode(start()), 0);
    // With WNOHANG, 0 means the child is still running.
    EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first instance ended";
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
}

TEST_F(SingleInstance, TheSecondStartAsksTheRunningOneToShowItsWindow) {
    platform::Reactor reactor;
    // The test itself plays the first instance: it holds the mutex and listens, so the started
    // process has to act as the second.
    const platform::NamedMutex mutex = platform::NamedMutex::acquire(kMutex);
    ASSERT_TRUE(mutex.held());
    std::vector<platform::InstanceRequest> requests;
    const auto channel = platform::InstanceChannel::listen(reactor, mutex, kTitle,
                                                           [&](platform::InstanceRequest r) { requests.push_back(r); });
    ASSERT_NE(channel, nullptr);
    const pid_t second = start();
    EXPECT_TRUE(eventually([&] {
        // Nothing else runs this reactor, so each poll must step it for the request to arrive.
        reactor.step();
        return !requests.empty();
    }));
    EXPECT_EQ(requests, std::vector<platform::InstanceRequest>{platform::InstanceRequest::Show});
    EXPECT_EQ(exitCode(second), 0);
}

}  // namespace
}  // namespace pinovasetting
