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

namespace pinftpd {
namespace {

using namespace std::chrono_literals;
constexpr const char* kTitle = "Pinova Server";

bool eventually(const std::function<bool()>& condition) {
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

bool isSocket(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Exit code of a finished process; -1 when it was killed or still ran after the wait.
int exitCode(pid_t pid, bool* finished = nullptr) {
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

class SingleInstance : public ::testing::Test {
protected:
    // The windows go to an offscreen desktop; the leak checker of a sanitizer build is told
    // that the font library keeps its caches to the end.
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string suppressions = std::string(std::getenv("PINOVA_TEST_SANDBOX")) + "/lsan.supp";
        if (FILE* file = std::fopen(suppressions.c_str(), "w")) {
            std::fputs("leak:libfontconfig.so\n", file);
            std::fclose(file);
        }
        ::setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
    }
    pid_t start() {
        const platform::StartResult started = platform::startProcess(std::vector<std::string>{PINFTPD_BINARY});
        EXPECT_TRUE(started.ok()) << started.error;
        return started.pid;
    }
};

TEST_F(SingleInstance, ASecondStartLeavesTheFirstRunningAndEnds) {
    const pid_t first = start();
    ASSERT_TRUE(eventually([] { return isSocket(platform::instanceSocketPath(kTitle)); }));
    EXPECT_TRUE(platform::NamedMutex::acquire(kTitle).alreadyExists());

    EXPECT_EQ(exitCode(start()), 0);
    EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first instance ended";

    // SIGTERM quits the first one as its Quit button does, and the next start is the first again.
    ::kill(first, SIGTERM);
    EXPECT_EQ(exitCode(first), 0);
    EXPECT_TRUE(platform::NamedMutex::acquire(kTitle).held());
    EXPECT_FALSE(isSocket(platform::instanceSocketPath(kTitle)));
}

TEST_F(SingleInstance, TheSecondStartAsksTheRunningOneToShowItsWindow) {
    platform::Reactor reactor;
    const platform::NamedMutex mutex = platform::NamedMutex::acquire(kTitle);
    ASSERT_TRUE(mutex.held());
    std::vector<platform::InstanceRequest> requests;
    const auto channel = platform::InstanceChannel::listen(reactor, mutex, kTitle,
                                                           [&](platform::InstanceRequest r) { requests.push_back(r); });
    ASSERT_NE(channel, nullptr);
    const pid_t second = start();
    EXPECT_TRUE(eventually([&] {
        reactor.step();
        return !requests.empty();
    }));
    EXPECT_EQ(requests, std::vector<platform::InstanceRequest>{platform::InstanceRequest::Show});
    EXPECT_EQ(exitCode(second), 0);
}

TEST_F(SingleInstance, WithoutADisplayTheWindowedStartFailsAndNamesTheHeadlessMode) {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(name);
    EXPECT_EQ(exitCode(start()), 1);
    EXPECT_TRUE(platform::NamedMutex::acquire(kTitle).held());
    // A display that cannot be opened is found out before the toolkit would abort on it.
    ::setenv("DISPLAY", ":986", 1);
    EXPECT_EQ(exitCode(start()), 1);
}

}  // namespace
}  // namespace pinftpd
