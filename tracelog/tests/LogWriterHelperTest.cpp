/*
 * Checks the trace log from outside: tests write through LogWriterHelper, then read the files back
 * and take each line apart. The logger is one object per process, so the fixture gives every test
 * its own state folder and makes the logger drop the file it had open. Rotation, threads and
 * forked processes are tested by comparing the lines found in the current and the older file with
 * those written. Tests that fork wait for their children before they read.
 */
#include "tracelog/LogWriterHelper.h"

#include "platform/testing/TestFiles.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace {

using platform::testing::readText;
using platform::testing::ScopedEnv;
using platform::testing::ScratchFolder;

std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(readText(path));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// "YYYY-MM-DD HH:MM:SS.mmm [pid] source:line message" taken apart; nullopt for any other shape.
struct LogLine {
    // `where` keeps source and line number together, as in "DcCtrl:1"; `pid` is the text between
    // the brackets.
    std::string pid, where, message;
};
// In `shape` a d stands for any digit and every other character for itself. From "2024-06-01
// 09:00:00.000 [42] DcCtrl:1 hi" come pid "42", where "DcCtrl:1" and message "hi".
std::optional<LogLine> parse(const std::string& line) {
    constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd.ddd [";
    if (line.size() < shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i]) return std::nullopt;
    }
    const auto pidEnd = line.find("] ", shape.size());
    if (pidEnd == std::string::npos) return std::nullopt;
    // The first blank ends the source and line, so this works for source names without blanks.
    // With an empty message that blank is the last character, and the substr after it gives an
    // empty text.
    const auto whereEnd = line.find(' ', pidEnd + 2);
    if (whereEnd == std::string::npos) return std::nullopt;
    return LogLine{line.substr(shape.size(), pidEnd - shape.size()), line.substr(pidEnd + 2, whereEnd - pidEnd - 2),
                   line.substr(whereEnd + 1)};
}

// A line of the wrong shape comes back marked, so a comparison fails and shows the line itself.
std::string messageOf(const std::string& line) {
    const auto parsed = parse(line);
    return parsed ? parsed->message : "(malformed) " + line;
}

// Points the log at a fresh state folder for one test.
class TraceLog : public ::testing::Test {
protected:
    // setProgramName closes the log an earlier test left open; without it lines would still go to
    // that test's file, because the folder is read from the environment when the log is opened.
    TraceLog() : state_("XDG_STATE_HOME", scratch_ / "state") { LogWriterHelper::setProgramName("tranzo"); }

    std::string logPath(const std::string& suffix = "") const { return scratch_ / ("state/vexlo/tranzo.log" + suffix); }

    // Declared before state_, whose initialiser uses its path; it is also destroyed after state_.
    ScratchFolder scratch_;
    ScopedEnv state_;
};

TEST_F(TraceLog, AppendsOneLinePerCallInANewFolder) {
    LogWriterHelper::writeLog(nullptr, "VexloTranzo", 120, 0, 0, "C:InitInstance");
    LogWriterHelper::writeLog(nullptr, "DcCtrl", 412, 0, 0, "N:DcxtpCloseCommPort:result = 0");
    // A null source name and a null message are both written as empty text, which gives ":7"
    // followed by a blank.
    LogWriterHelper::writeLog(nullptr, nullptr, 7, 0, 0, nullptr);

    const std::vector<std::string> lines = linesOf(logPath());
    ASSERT_EQ(lines.size(), 3u);
    const auto first = parse(lines[0]);
    ASSERT_TRUE(first) << lines[0];
    EXPECT_EQ(first->pid, std::to_string(::getpid()));
    EXPECT_EQ(first->where, "VexloTranzo:120");
    EXPECT_EQ(first->message, "C:InitInstance");
    EXPECT_EQ(messageOf(lines[1]), "N:DcxtpCloseCommPort:result = 0");
    const auto empty = parse(lines[2]);
    ASSERT_TRUE(empty) << lines[2];
    EXPECT_EQ(empty->where, ":7");
    EXPECT_EQ(empty->message, "");
}

TEST_F(TraceLog, LinesKeptBackAreWrittenLaterAsTheyWereMade) {
    // Each formatted line brings its own newline, so joining two gives a block that writeLines can
    // append as it is.
    const std::string kept = LogWriterHelper::formatLog("DCCtrlSilent", 78, "S:DcxtpGetFileSize:result = 0:id = 2") +
                             LogWriterHelper::formatLog("DCCtrlSilent", 35, "S:DcxtpReceiveDscFile:result = 0");
    EXPECT_FALSE(std::filesystem::exists(logPath())) << "nothing is written before writeLines";
    LogWriterHelper::writeLog(nullptr, "DCCtrlSilent", 78, 0, 0, "S:DcxtpGetFileSize:result = 0:id = 1");
    LogWriterHelper::writeLines(kept);
    LogWriterHelper::writeLines("");

    const std::vector<std::string> lines = linesOf(logPath());
    ASSERT_EQ(lines.size(), 3u);
    const auto second = parse(lines[1]);
    ASSERT_TRUE(second) << lines[1];
    EXPECT_EQ(second->pid, std::to_string(::getpid()));
    EXPECT_EQ(second->where, "DCCtrlSilent:78");
    EXPECT_EQ(second->message, "S:DcxtpGetFileSize:result = 0:id = 2");
    EXPECT_EQ(messageOf(lines[2]), "S:DcxtpReceiveDscFile:result = 0");
    // Each carries the time it was made, not the time it was written.
    EXPECT_LE(lines[1].substr(0, 23), lines[0].substr(0, 23));
}

// 253 letters and the three-byte euro sign make 256 bytes. A cut at 255 would leave two bytes of
// the sign, so the whole sign goes and 253 bytes remain.
TEST_F(TraceLog, CutsLongMessagesAt255BytesBetweenCharacters) {
    const std::string euro = "\xE2\x82\xAC";
    LogWriterHelper::writeLog(nullptr, "DcCtrl", 1, 0, 0, (std::string(253, 'x') + euro + "tail").c_str());
    const std::vector<std::string> lines = linesOf(logPath());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(messageOf(lines[0]), std::string(253, 'x'));
}

TEST_F(TraceLog, NeverDisturbsTheCallerWhenTheLogCannotBeWritten) {
    platform::testing::writeText(scratch_ / "file", "");
    // The state folder is now a regular file, so no folder can be made below it and opening the
    // log fails.
    ScopedEnv blocked("XDG_STATE_HOME", scratch_ / "file");
    LogWriterHelper::setProgramName("tranzo");
    // A value set beforehand shows that writeLines puts errno back after the failed calls have
    // changed it.
    errno = ERANGE;
    LogWriterHelper::writeLog(nullptr, "DcCtrl", 1, 0, 0, "N:lost");
    EXPECT_EQ(errno, ERANGE);
}

TEST_F(TraceLog, RotatesAtTheFixedSizeAndKeepsOneOldFile) {
    const std::string padding(200, '.');
    auto writeNumbered = [&](int from, int to) {
        for (int i = from; i < to; ++i) LogWriterHelper::writeLog(nullptr, "DcCtrl", 1, 0, 0, (std::to_string(i) + padding).c_str());
    };
    // Lines are a little longer than 200 bytes (the exact length depends on the pid), so this
    // writes more than one rotation's worth and less than two.
    const int perFile = static_cast<int>(LogWriterHelper::kRotationBytes / 200);
    // perFile is 1048576 / 200 = 5242, so this writes 5342 lines. At about 246 bytes each that is
    // some 1.3 million bytes, enough for one rotation.
    writeNumbered(0, perFile + 100);
    const auto older = linesOf(logPath(".1")), current = linesOf(logPath());
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(older.size() + current.size(), static_cast<std::size_t>(perFile + 100));
    // Numbering starts at 0, so the first line of the new file carries the count of lines in the
    // older one; a line lost or doubled at the change would shift it.
    EXPECT_EQ(messageOf(current.front()), std::to_string(older.size()) + padding);
    const auto rotatedSize = std::filesystem::file_size(logPath(".1"));
    EXPECT_GE(rotatedSize, LogWriterHelper::kRotationBytes);
    // With a single writer the size is known before each line, so the file passes the limit by
    // less than one line, and a line is at most 447 bytes.
    EXPECT_LT(rotatedSize, LogWriterHelper::kRotationBytes + 512);

    // Over 10000 more lines force further rotations, so the ".1" file must have been replaced and
    // begin with another line.
    writeNumbered(perFile + 100, 3 * perFile);
    EXPECT_FALSE(std::filesystem::exists(logPath(".2")));
    EXPECT_NE(messageOf(linesOf(logPath(".1")).front()), messageOf(older.front()));
    EXPECT_LE(std::filesystem::file_size(logPath()), LogWriterHelper::kRotationBytes + 512);
}

// Every line written is found whole exactly once in the current or the older file.
void expectAllLinesOnce(const std::vector<std::string>& files, const std::set<std::string>& written) {
    // A multiset keeps duplicates, so its size exposes a line written twice, which the comparison
    // as sets would hide. The set comparison finds lines that are missing or torn. Order is not
    // checked.
    std::multiset<std::string> found;
    for (const std::string& file : files) {
        for (const std::string& line : linesOf(file)) {
            const auto parsed = parse(line);
            found.insert(parsed ? parsed->where + " " + parsed->message : "(malformed) " + line);
        }
    }
    EXPECT_EQ(found.size(), written.size());
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), written);
}

TEST_F(TraceLog, ConcurrentThreadsWriteWholeLines) {
    constexpr int kThreads = 8, kLines = 500;
    std::vector<std::thread> threads;
    std::set<std::string> written;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing t. It serves as
        // the line number too, which tells the threads' lines apart.
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                LogWriterHelper::writeLog(nullptr, "DcCtrl", t, 0, 0, ("thread " + std::to_string(t) + " line " + std::to_string(i)).c_str());
            }
        });
        for (int i = 0; i < kLines; ++i) written.insert("DcCtrl:" + std::to_string(t) + " thread " + std::to_string(t) + " line " + std::to_string(i));
    }
    for (std::thread& thread : threads) thread.join();
    // 4000 short lines stay far below kRotationBytes, so the current file alone must hold them
    // all.
    expectAllLinesOnce({logPath()}, written);
}

TEST_F(TraceLog, TwoProcessesShareOneRotation) {
    constexpr int kLines = 3000;
    // With up to four digits in front the message has at most 254 bytes, so it is not cut and can
    // be compared whole. The 6000 lines together fill more than one file but less than two, so
    // nothing is lost to a second rotation.
    const std::string padding(250, '-');
    std::set<std::string> written;
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        for (int i = 0; i < kLines; ++i) written.insert("DcCtrl:" + std::to_string(child) + " " + std::to_string(i) + padding);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit, so it neither runs the fixture's destructors nor goes on
        // with the remaining tests.
        if (pid == 0) {
            LogWriterHelper::setProgramName("tranzo");
            for (int i = 0; i < kLines; ++i) LogWriterHelper::writeLog(nullptr, "DcCtrl", child, 0, 0, (std::to_string(i) + padding).c_str());
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    expectAllLinesOnce({logPath(".1"), logPath()}, written);
}

// The file is not looked at before every line, so a process that another one rotated away
// from keeps writing into the older file for a little while, then follows the name.
TEST_F(TraceLog, AProcessFollowsARotationByAnotherOneWithinAFewLines) {
    // Opens the parent's descriptor before the fork, so that the child's rotation happens while
    // the parent still holds the old file.
    LogWriterHelper::writeLog(nullptr, "DcCtrl", 1, 0, 0, "before");
    const std::string padding(200, '.');
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Drops the log object inherited from the parent, so the child opens a descriptor of its
        // own.
        LogWriterHelper::setProgramName("tranzo");
        const int lines = static_cast<int>(LogWriterHelper::kRotationBytes / 200) + 10;
        for (int i = 0; i < lines; ++i) LogWriterHelper::writeLog(nullptr, "DcCtrl", 2, 0, 0, padding.c_str());
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(logPath(".1")));

    std::set<std::string> written = {"DcCtrl:1 before"};
    // Each line has at least 45 bytes, so 100 of them pass kCheckBytes (4096). The parent then
    // sees a full file, finds that the name belongs to another one and reopens without renaming.
    // Earlier lines land in ".1", later ones in the new file.
    for (int i = 0; i < 100; ++i) {
        const std::string message = "after " + std::to_string(i);
        LogWriterHelper::writeLog(nullptr, "DcCtrl", 1, 0, 0, message.c_str());
        written.insert("DcCtrl:1 " + message);
    }
    std::set<std::string> found;
    for (const std::string& file : {logPath(".1"), logPath()}) {
        for (const std::string& line : linesOf(file)) {
            const auto parsed = parse(line);
            if (parsed && parsed->where == "DcCtrl:1") found.insert(parsed->where + " " + parsed->message);
        }
    }
    EXPECT_EQ(found, written);
    EXPECT_EQ(messageOf(linesOf(logPath()).back()), "after 99");
    // The older file may grow past the limit by the parent's lines up to its next look, 4096
    // bytes, and by the line that overshoots; 512 covers the latter.
    EXPECT_LE(std::filesystem::file_size(logPath(".1")), LogWriterHelper::kRotationBytes + 4096 + 512);
}

// The process id is asked for once, so a forked child must not carry on with its parent's.
TEST_F(TraceLog, AForkedChildLogsItsOwnProcessId) {
    // Caches the parent's process id before the fork; the child logs its own because the
    // pthread_atfork handler sets the cache back to 0.
    LogWriterHelper::writeLog(nullptr, "DcCtrl", 1, 0, 0, "parent");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        LogWriterHelper::writeLog(nullptr, "DcCtrl", 2, 0, 0, "child");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::vector<std::string> lines = linesOf(logPath());
    ASSERT_EQ(lines.size(), 2u);
    const auto parent = parse(lines[0]);
    const auto child = parse(lines[1]);
    ASSERT_TRUE(parent && child);
    EXPECT_EQ(parent->pid, std::to_string(::getpid()));
    EXPECT_EQ(child->pid, std::to_string(pid));
}

// Runs this test binary again with no program name set, to see the default file name.
TEST(TraceLogDefault, IsNamedAfterTheExecutable) {
    // This branch runs in the re-executed binary: it logs one line and leaves the checks to the
    // first process.
    if (::getenv("TRACELOG_DEFAULT_CHILD")) {
        LogWriterHelper::writeLog(nullptr, "VexloTranzo", 1, 0, 0, "C:default");
        return;
    }
    ScratchFolder scratch;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // A fork alone would inherit the logger, perhaps already renamed by another test. execl starts
    // afresh, so the name comes from /proc/self/exe and not from the argument "tracelog_tests". If
    // execl fails, status 127 fails the check below.
    if (pid == 0) {
        ::setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
        ::setenv("TRACELOG_DEFAULT_CHILD", "1", 1);
        ::execl("/proc/self/exe", "tracelog_tests", "--gtest_filter=TraceLogDefault.*", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    char exe[4096];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(length, 0);
    const std::string name = std::filesystem::path(std::string(exe, static_cast<std::size_t>(length))).filename();
    EXPECT_EQ(linesOf(scratch / ("state/vexlo/" + name + ".log")).size(), 1u);
}

}  // namespace
