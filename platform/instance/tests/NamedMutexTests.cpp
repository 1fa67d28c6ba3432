/*
 * Checks a mutex shared by name between processes, and the file names made from such names. A
 * child process takes the mutex and reports one line; the test reads that line before it tries the
 * name itself, then ends the child and tries again. The path checks need no child and compare
 * returned strings alone.
 */
#include "platform/instance/InstancePaths.h"
#include "platform/instance/NamedMutex.h"
#include "platform/instance/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <thread>

using namespace std::chrono_literals;
using platform::NamedMutex;
using platform::testing::ChildProcess;

namespace {

// Unique per test process, so that runs side by side do not meet.
std::string uniqueName(const std::string& base) { return base + " " + std::to_string(::getpid()); }

// A child that takes `name`, reports "held" or "exists", and keeps it until let go.
ChildProcess::Body holding(const std::string& name) {
    return [name](int reportFd, int letGoFd) {
        const NamedMutex mutex = NamedMutex::acquire(name);
        platform::testing::report(reportFd, mutex.held() ? "held" : "exists");
        platform::testing::waitUntilLetGo(letGoFd);
    };
}

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

TEST(NamedMutex, OnlyOneLiveHolderAndAKilledHolderFreesIt) {
    const std::string name = uniqueName("MUTEX_VEXLO_TRANZO");
    ChildProcess holder(holding(name));
    // Reading the line orders the two processes: without it, the acquire below could run before
    // the child's and win.
    ASSERT_EQ(holder.nextLine(), "held");

    const NamedMutex second = NamedMutex::acquire(name);
    EXPECT_TRUE(second.alreadyExists());
    EXPECT_FALSE(second.held());
    EXPECT_FALSE(NamedMutex::waitForRelease(name, 50ms));
    EXPECT_TRUE(NamedMutex::acquire(uniqueName("MUTEX_VEXLO_TRANZO_SILENT")).held()) << "names are independent";

    holder.kill();
    // There is no wait before this acquire, so the name has to be free by the time kill() returns.
    NamedMutex after = NamedMutex::acquire(name);
    EXPECT_TRUE(after.held());

    // Within one process a second object is another holder too, and a moved mutex stays held.
    EXPECT_TRUE(NamedMutex::acquire(name).alreadyExists());
    // `after` stays in scope, so the acquire that follows also shows that the name is still taken
    // once the hold has moved.
    NamedMutex moved = std::move(after);
    EXPECT_TRUE(moved.held());
    EXPECT_TRUE(NamedMutex::acquire(name).alreadyExists());
}

TEST(NamedMutex, WaitForReleaseReturnsOnceTheHolderEnds) {
    EXPECT_TRUE(NamedMutex::waitForRelease(uniqueName("never taken"), 0ms));

    const std::string name = uniqueName("Pinova Server");
    ChildProcess holder(holding(name));
    ASSERT_EQ(holder.nextLine(), "held");
    std::thread ending([&] {
        std::this_thread::sleep_for(100ms);
        holder.letGo();
    });
    // The child is let go after about 100 ms. The limit is far above that, so false here means a
    // missed release and not a slow one.
    EXPECT_TRUE(NamedMutex::waitForRelease(name, 60s));
    ending.join();
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_TRUE(NamedMutex::acquire(name).held()) << "waiting must not leave a lock behind";
}

TEST(InstancePaths, NamesBecomeSafeFileNamesThatFit) {
    struct Case {
        std::string name;
        std::string lockFile;
    };
    // A slash, a tab and the byte 0x7f each turn into one underscore, while spaces, dots and UTF-8
    // bytes stay: ".." plus ".lock" gives "...lock".
    const Case cases[] = {
        {"Pinova Server", "Pinova Server.lock"},
        {"MUTEX_VEXLO_TRANZO", "MUTEX_VEXLO_TRANZO.lock"},
        {"a/b\tc\x7f", "a_b_c_.lock"},
        {"..", "...lock"},
        {"Pinova\xef\xbe\x9a\xef\xbd\xbd", "Pinova\xef\xbe\x9a\xef\xbd\xbd.lock"},
    };
    for (const Case& c : cases) EXPECT_EQ(baseName(platform::mutexLockPath(c.name)), c.lockFile) << c.name;

    EXPECT_EQ(baseName(platform::instanceSocketPath("VEXLO Tranzo")), "VEXLO Tranzo.sock");

    // Names too long for a file name or a socket address are hashed, never cut.
    const std::string longTitle(300, 't');
    const std::string socket = platform::instanceSocketPath(longTitle);
    ASSERT_FALSE(socket.empty());
    // Strictly less, because the path needs room for its terminating zero in sun_path.
    EXPECT_LT(socket.size(), sizeof(sockaddr_un::sun_path));
    // The titles differ in their 301st character alone, so cutting them to fit would give equal
    // paths.
    EXPECT_NE(socket, platform::instanceSocketPath(longTitle + "u"));
    EXPECT_LE(baseName(platform::mutexLockPath(longTitle)).size(), 255u);
    EXPECT_NE(platform::mutexLockPath(longTitle), platform::mutexLockPath(longTitle + "u"));
}
