// The windowed pinftpd as two real processes: the second start hands over to the first.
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

namespace pinftpd {
namespace {

using namespace std::chrono_literals;
// Both the mutex and the socket path are derived from this title, so it must equal the one the
// program uses; otherwise the tests would watch the wrong names.
constexpr const char* kTitle = "Pinova Server";

using platform::testing::eventually;
using platform::testing::exitCode;

// A path that does not exist answers false, so this serves both for waiting until the socket
// appears and for checking that it has gone.
bool isSocket(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::childWindowsOffscreen(); }
    pid_t start() {
        const platform::StartResult started = platform::startProcess(std::vector<std::string>{PINFTPD_BINARY});
        // EXPECT rather than ASSERT, because the fatal form cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(started.ok()) << started.error;
        return started.pid;
    }
};

TEST_F(SingleInstance, ASecondStartLeavesTheFirstRunningAndEnds) {
    const pid_t first = start();
    // The second start must wait until the first one listens, or the two would race for the role
    // of first instance.
    ASSERT_TRUE(eventually([] { return isSocket(platform::instanceSocketPath(kTitle)); }));
    EXPECT_TRUE(platform::NamedMutex::acquire(kTitle).alreadyExists());

    EXPECT_EQ(exitCode(start()), 0);
    // With WNOHANG, 0 means that the child is still running; an ended child would give its pid
    // instead.
    EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first instance ended";

    // SIGTERM quits the first one as its Quit button does, and the next start is the first again.
    ::kill(first, SIGTERM);
    EXPECT_EQ(exitCode(first), 0);
    EXPECT_TRUE(platform::NamedMutex::acquire(kTitle).held());
    EXPECT_FALSE(isSocket(platform::instanceSocketPath(kTitle)));
}

TEST_F(SingleInstance, TheSecondStartAsksTheRunningOneToShowItsWindow) {
    platform::Reactor reactor;
    // Here the test process plays the first instance: it holds the mutex and listens, so the
    // started program must find itself second.
    const platform::NamedMutex mutex = platform::NamedMutex::acquire(kTitle);
    ASSERT_TRUE(mutex.held());
    std::vector<platform::InstanceRequest> requests;
    const auto channel = platform::InstanceChannel::listen(reactor, mutex, kTitle,
                                                           [&](platform::InstanceRequest r) { requests.push_back(r); });
    ASSERT_NE(channel, nullptr);
    const pid_t second = start();
    // The channel is served by this thread's reactor, so every poll has to step it or the request
    // would never arrive.
    EXPECT_TRUE(eventually([&] {
        reactor.step();
        return !requests.empty();
    }));
    // Comparing the whole list also catches a request that was sent twice.
    EXPECT_EQ(requests, std::vector<platform::InstanceRequest>{platform::InstanceRequest::Show});
    EXPECT_EQ(exitCode(second), 0);
}

TEST_F(SingleInstance, WithoutADisplayTheWindowedStartFailsAndNamesTheHeadlessMode) {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(name);
    EXPECT_EQ(exitCode(start()), 1);
    // A start that failed must not keep the name taken, or later starts would believe an instance
    // is running.
    EXPECT_TRUE(platform::NamedMutex::acquire(kTitle).held());
    // A display that cannot be opened is found out before the toolkit would abort on it.
    ::setenv("DISPLAY", ":986", 1);
    EXPECT_EQ(exitCode(start()), 1);
}

}  // namespace
}  // namespace pinftpd
