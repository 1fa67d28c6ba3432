#include "pinftpd/core/ServerLog.h"

#include "platform/testing/TestFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace pinftpd {
namespace {

using platform::testing::readText;
using platform::testing::ScratchFolder;
using platform::testing::writeText;

// The file once the writer has caught up with every line written so far.
std::string logFile(CServerLog& log, const std::string& path) {
    log.flush();
    return readText(path);
}

TEST(ServerLog, LinesGetCrLfUnlessTheyHaveIt) {
    ScratchFolder folder;
    CServerLog log;
    ASSERT_TRUE(log.open(folder / "server.log").ok());
    log.write("->(1) Accepted client connection.");
    log.write("<-(1) 220 DSC ftpd 1.0 FTP Server ready.\r\n");
    log.write("->(1) USER anonymous\n");  // a received line that kept its lone LF
    // Text from the network cannot start a line of its own or carry terminal controls.
    log.write("->(2) USER x\r\n--- START --- \x1b[2J\x7f\r\n");
    log.write("x");                        // too short to be given CR LF
    EXPECT_EQ(logFile(log, folder / "server.log"),
              "->(1) Accepted client connection.\r\n"
              "<-(1) 220 DSC ftpd 1.0 FTP Server ready.\r\n"
              "->(1) USER anonymous\\x0A\r\n"
              "->(2) USER x\\x0D\\x0A--- START --- \\x1B[2J\\x7F\r\n"
              "x");
}

TEST(ServerLog, EchoGetsEveryLineWithLfAlsoWithoutAFile) {
    ScratchFolder folder;
    const std::string echoPath = folder / "stderr";
    const int echo = ::open(echoPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(echo, 0);
    CServerLog log;
    log.echoTo(echo);
    log.write("Pinova Server 1.0 --- START --- now.\r\n");  // no log file is open
    ASSERT_TRUE(log.open(folder / "server.log").ok());
    log.write("<-(1) 226 Transfer complete.\r\n");
    log.write("      ( Can't Write(28). )");
    log.write("->(1) Accepted client connection.", "->(1) Accepted client connection. (10.0.0.5)");
    log.echoTo(-1);
    log.write("->(2) Accepted client connection.");
    ::close(echo);
    EXPECT_EQ(readText(echoPath),
              "Pinova Server 1.0 --- START --- now.\n"
              "<-(1) 226 Transfer complete.\n"
              "      ( Can't Write(28). )\n"
              "->(1) Accepted client connection. (10.0.0.5)\n");
    EXPECT_EQ(logFile(log, folder / "server.log"),
              "<-(1) 226 Transfer complete.\r\n"
              "      ( Can't Write(28). )\r\n"
              "->(1) Accepted client connection.\r\n"
              "->(2) Accepted client connection.\r\n");
}

// The log is rewritten and cut to its window: what a link or a special file names is never
// opened, and the file it leads to keeps every byte.
TEST(ServerLog, OnlyAPlainFileOfItsOwnNameIsOpened) {
    ScratchFolder folder;
    const std::string victim = folder / "pictures.db";
    writeText(victim, std::string(100000, 'x'));
    ASSERT_EQ(::symlink(victim.c_str(), (folder / "server.log").c_str()), 0);
    ASSERT_EQ(::mkfifo((folder / "fifo.log").c_str(), 0600), 0);
    CServerLog log;
    EXPECT_EQ(log.open(folder / "server.log").error, ELOOP);
    EXPECT_EQ(log.open(folder / "fifo.log").error, EINVAL);
    EXPECT_EQ(log.open(folder.path()).error, EISDIR);
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(readText(victim), std::string(100000, 'x'));
}

TEST(ServerLog, WindowDropsOldestWholeLines) {
    ScratchFolder folder;
    const std::string path = folder / "server.log";
    CServerLog log;
    ASSERT_TRUE(log.open(path).ok());
    const std::string line(98, 'a');  // 100 bytes with CR LF
    for (int i = 0; i < 655; ++i) log.write(std::to_string(i % 10) + line.substr(1));
    ASSERT_EQ(logFile(log, path).size(), 65500u);
    log.write(std::string(40, 'b'));  // 65542 bytes would not fit: the first line goes
    std::string content = logFile(log, path);
    EXPECT_EQ(content.size(), 65500u - 100u + 42u);
    EXPECT_EQ(content.substr(0, 1), "1");
    EXPECT_EQ(content.substr(content.size() - 42), std::string(40, 'b') + "\r\n");
    // Lines that grow and shrink: the file is exactly the window after every line, whether
    // the window got longer or shorter.
    std::string window = content;
    for (int i = 0; i < 2000; ++i) {
        const std::string text(static_cast<std::size_t>(i % 300 + 2), 'c');
        log.write(text);
        while (window.size() + text.size() + 2 >= CServerLog::kWindowSize) window.erase(0, window.find('\n') + 1);
        window += text + "\r\n";
        ASSERT_EQ(logFile(log, path), window) << "after line " << i;
    }
    content = logFile(log, path);
    EXPECT_LE(content.size(), 65535u);
    EXPECT_EQ(content.find_first_not_of('c'), content.find("\r\n"));  // starts with a whole line
}

TEST(ServerLog, ReopeningALongFileKeepsItsTailAndTrimsOnFirstWrite) {
    ScratchFolder folder;
    const std::string path = folder / "old.log";
    std::string old;
    for (int i = 0; old.size() < 2 * CServerLog::kWindowSize; ++i) old += "line " + std::to_string(i) + "\r\n";
    writeText(path, old);
    CServerLog log;
    ASSERT_TRUE(log.open(path).ok());
    EXPECT_EQ(logFile(log, path), old);  // nothing changes until a line is written
    log.write("new");
    std::string content = logFile(log, path);
    EXPECT_LE(content.size(), 65535u);
    EXPECT_EQ(content.substr(content.size() - 5), "new\r\n");
    const std::string tail = old.substr(old.size() - CServerLog::kWindowSize);
    const std::string kept = tail.substr(tail.find('\n') + 1);  // whole lines of the last 65536 bytes
    EXPECT_EQ(content, kept + "new\r\n");
    EXPECT_EQ(content.substr(0, 5), "line ");
}

TEST(ServerLog, OpenKeepsSwitchesOrClosesTheFile) {
    ScratchFolder folder;
    const std::string first = folder / "Server.log";
    const std::string second = folder / "other.log";
    writeText(first, "kept\r\n");
    CServerLog log;
    ASSERT_TRUE(log.open(first).ok());
    log.write("one");
    ASSERT_TRUE(log.open(folder / "SERVER.LOG").ok());  // the same path in other letter case
    log.write("two");
    ASSERT_TRUE(log.open(second).ok());  // a switch first writes out the old file
    EXPECT_EQ(readText(first), "kept\r\none\r\ntwo\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "SERVER.LOG"));
    log.write("three");
    ASSERT_TRUE(log.open("").ok());  // and so does closing it
    EXPECT_EQ(readText(second), "three\r\n");
    EXPECT_FALSE(log.isOpen());
    log.write("dropped");
    EXPECT_EQ(logFile(log, second), "three\r\n");
    EXPECT_FALSE(log.open(folder / "missing/x.log").ok());
    EXPECT_FALSE(log.open(folder.path()).ok());  // a folder is no log file
    EXPECT_FALSE(log.isOpen());
    log.write("dropped");
}

TEST(ServerLog, ASecondWriterCannotTakeAnOpenLog) {
    ScratchFolder folder;
    CServerLog first, second;
    ASSERT_TRUE(first.open(folder / "server.log").ok());
    EXPECT_FALSE(second.open(folder / "server.log").ok());
    first.close();
    EXPECT_TRUE(second.open(folder / "server.log").ok());
}

TEST(ServerLog, OverlongLineIsCutToTheWindow) {
    ScratchFolder folder;
    CServerLog log;
    ASSERT_TRUE(log.open(folder / "server.log").ok());
    log.write("first");
    log.write(std::string(100000, 'x'));
    std::string content = logFile(log, folder / "server.log");
    EXPECT_EQ(content, std::string(65533, 'x') + "\r\n");
}

TEST(ServerLog, WritersOnSeveralThreadsKeepLinesWhole) {
    ScratchFolder folder;
    CServerLog log;
    ASSERT_TRUE(log.open(folder / "server.log").ok());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 2000; ++i) log.write(std::string(30, static_cast<char>('a' + t)));
        });
    for (std::thread& writer : writers) writer.join();
    std::string content = logFile(log, folder / "server.log");
    EXPECT_LE(content.size(), 65535u);
    for (std::size_t at = 0; at < content.size(); at += 32) {
        ASSERT_EQ(content.substr(at + 30, 2), "\r\n");
        ASSERT_EQ(content.substr(at, 30), std::string(30, content[at]));
    }
}

// Lines from many threads at once: the writer gathers them into few writes, trimming while it
// writes, and yet the file ends as the window of the lines in the order they came, and the
// echo holds every line in that order.
TEST(ServerLog, ManyWritersLeaveTheFileEqualToTheWindowAndTheEchoComplete) {
    ScratchFolder folder;
    const std::string path = folder / "server.log";
    const std::string echoPath = folder / "echo";
    const int echo = ::open(echoPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(echo, 0);
    constexpr int kThreads = 8;
    constexpr int kLines = 3000;
    {
        CServerLog log;
        log.echoTo(echo);
        ASSERT_TRUE(log.open(path).ok());
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([&log, t] {
                for (int i = 0; i < kLines; ++i)
                    log.write(std::to_string(t) + " " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), '.'));
            });
        for (std::thread& writer : writers) writer.join();
    }  // the destructor writes out what is left
    ::close(echo);

    std::vector<int> next(kThreads, 0);
    std::string window;
    const std::string echoed = readText(echoPath);
    for (std::size_t at = 0; at < echoed.size();) {
        const std::size_t end = echoed.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = echoed.substr(at, end - at);
        at = end + 1;
        const std::size_t space = line.find(' ');
        const int thread = std::stoi(line.substr(0, space));
        ASSERT_EQ(std::stoi(line.substr(space + 1)), next[static_cast<std::size_t>(thread)]++) << line;
        while (window.size() + line.size() + 2 >= CServerLog::kWindowSize) window.erase(0, window.find('\n') + 1);
        window += line + "\r\n";
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
    EXPECT_EQ(readText(path), window);
}

}  // namespace
}  // namespace pinftpd
