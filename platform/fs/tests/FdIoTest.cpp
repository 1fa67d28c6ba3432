#include "platform/fs/FdIo.h"

#include "platform/fs/UniqueFd.h"
#include "platform/testing/TestFiles.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

namespace platform {
namespace {

using testing::ScratchFolder;

std::string pattern(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return text;
}

// Installs a handler for SIGUSR1 without SA_RESTART, so that a blocked read or write that the
// signal interrupts returns early: EINTR before the first byte, a short count after it.
// SIGPIPE is ignored meanwhile, so that a writer left without a reader fails instead of dying.
class InterruptingSignal {
public:
    InterruptingSignal() {
        struct sigaction action{};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGUSR1, &action, &oldUsr1_);
        action.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &action, &oldPipe_);
    }
    ~InterruptingSignal() {
        ::sigaction(SIGUSR1, &oldUsr1_, nullptr);
        ::sigaction(SIGPIPE, &oldPipe_, nullptr);
    }

private:
    struct sigaction oldUsr1_{}, oldPipe_{};
};

TEST(FdIo, WholeTransfersThroughAPipeWhileSignalsInterruptBothEnds) {
    InterruptingSignal signal;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
    const std::string sent = pattern(8 << 20);  // far beyond the pipe's buffer

    std::atomic<bool> done{false};
    FileResult written{-1};
    pthread_t writerThread{};
    std::atomic<bool> writerStarted{false};
    std::thread writer([&] {
        writerThread = ::pthread_self();
        writerStarted = true;
        written = writeAll(writeEnd.get(), sent);
        (void)writeEnd.close();
    });
    while (!writerStarted) std::this_thread::yield();
    const pthread_t readerThread = ::pthread_self();
    std::thread interrupter([&] {
        while (!done) {
            ::pthread_kill(writerThread, SIGUSR1);
            ::pthread_kill(readerThread, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });

    std::string received(sent.size() + 16, '\0');
    const ReadResult got = readAll(readEnd.get(), received.data(), received.size());
    done = true;
    interrupter.join();  // before the writer's join: its thread id stays valid until then
    readEnd.reset();     // a writer still waiting for room gives up
    writer.join();

    EXPECT_TRUE(written.ok()) << written.error;
    ASSERT_TRUE(got.ok()) << got.error;
    ASSERT_EQ(got.bytes, sent.size());  // stopped at the end of the stream, short of the room
    received.resize(got.bytes);
    EXPECT_TRUE(received == sent);
}

TEST(FdIo, ReportsTheErrorOfAFailedTransfer) {
    UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.valid());
    EXPECT_EQ(writeAll(full.get(), "data").error, ENOSPC);
    EXPECT_EQ(writeAllAt(full.get(), "data", 4, 0).error, ENOSPC);

    UniqueFd writeOnly(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    char buffer[8];
    const ReadResult refused = readAll(writeOnly.get(), buffer, sizeof buffer);
    EXPECT_EQ(refused.error, EBADF);
    EXPECT_EQ(refused.bytes, 0u);

    EXPECT_EQ(writeAll(-1, "x").error, EBADF);
    EXPECT_TRUE(writeAll(-1, "").ok());  // nothing to write needs no descriptor
}

TEST(FdIo, WritesAtAnOffsetLeaveThePositionAlone) {
    ScratchFolder scratch;
    testing::writeText(scratch / "f", "0123456789");
    UniqueFd file(::open((scratch / "f").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(file.valid());
    ASSERT_TRUE(writeAll(file.get(), "ab").ok());
    ASSERT_TRUE(writeAllAt(file.get(), "XYZ", 3, 8).ok());  // overwrites 8 and 9, extends by one
    ASSERT_TRUE(writeAll(file.get(), "c").ok());            // still at 2
    EXPECT_EQ(testing::readText(scratch / "f"), "abc34567XYZ");
}

TEST(FdIo, ReadsOfAFileStopAtItsEnd) {
    ScratchFolder scratch;
    const std::string text = pattern(200'000);  // more than one internal block of readToEnd
    testing::writeText(scratch / "f", text);
    UniqueFd file(::open((scratch / "f").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(file.valid());

    char start[5];
    ReadResult got = readAll(file.get(), start, sizeof start);
    EXPECT_TRUE(got.ok());
    EXPECT_EQ(std::string(start, got.bytes), text.substr(0, 5));

    char atOffset[10];
    got = readAllAt(file.get(), atOffset, sizeof atOffset, 199'995);
    EXPECT_TRUE(got.ok());
    EXPECT_EQ(std::string(atOffset, got.bytes), text.substr(199'995));  // 5 bytes: the end came first

    std::string rest = "kept:";
    ASSERT_TRUE(readToEnd(file.get(), rest).ok());  // readAllAt left the position where it was
    EXPECT_TRUE(rest == "kept:" + text.substr(5));

    std::vector<std::uint8_t> more(4, 0xEE);
    got = readAll(file.get(), more);
    EXPECT_TRUE(got.ok());
    EXPECT_EQ(got.bytes, 0u);
}

}  // namespace
}  // namespace platform
