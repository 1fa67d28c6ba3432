/*
 * Starts real child processes and judges them by exit code and by what they write. Small shell
 * scripts in a scratch folder stand in for applications and record their arguments in a file. A
 * test waits for the child through exitCodeOf before it reads that file, since the script writes
 * it while the test goes on. Failed starts are checked by their errno value instead, as there is
 * no child to wait for.
 */
#include "platform/process/Process.h"

#include "platform/fs/UniqueFd.h"
#include "platform/testing/TestFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

using testing::readText;
using testing::ScopedEnv;
using testing::ScratchFolder;

// The exit code of a started child, or -1 when it did not end normally.
int exitCodeOf(const StartResult& started) {
    int status = 0;
    // Waiting also reaps the child, so a StartResult can be passed here only once.
    if (!started.ok() || ::waitpid(started.pid, &status, 0) != started.pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An executable script that writes each of its arguments, followed by '|', to `output`.
void writeArgumentRecorder(const std::string& path, const std::string& output) {
    // `for arg` without a list walks the script's own arguments. The redirection belongs to the
    // whole loop, so a run without arguments still creates an empty output file. The output path
    // stands in single quotes and must not contain one itself.
    testing::writeText(path, "#!/bin/sh\nfor arg; do printf '%s|' \"$arg\"; done > '" + output + "'\n");
    ::chmod(path.c_str(), 0755);
}

TEST(IsApplicationFile, WantsAnExecutableRegularFile) {
    ScratchFolder scratch;
    writeArgumentRecorder(scratch / "app", scratch / "out");
    testing::writeText(scratch / "text", "");
    // The link counts as an application because stat follows it to the script.
    std::filesystem::create_symlink(scratch / "app", scratch / "link");
    const std::pair<std::string, bool> cases[] = {
        {scratch / "app", true},   {scratch / "link", true},     {scratch / "text", false},
        {scratch.path(), false},   {scratch / "missing", false}, {"", false},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(isApplicationFile(path), expected) << path;
}

TEST(StartProcess, PassesArgumentsUnchangedAndFindsBareNamesInPath) {
    ScratchFolder scratch;
    writeArgumentRecorder(scratch / "app", scratch / "out");
    // The empty argument shows up as `||` in the record; `$HOME` stays literal because no shell
    // reads the arguments on the way to the script.
    EXPECT_EQ(exitCodeOf(startProcess({scratch / "app", "a b", "$HOME", "", "q\"uote"})), 0);
    EXPECT_EQ(readText(scratch / "out"), "a b|$HOME||q\"uote|");

    EXPECT_EQ(exitCodeOf(startProcess({"sh", "-c", "exit 7"})), 7);
}

TEST(StartProcess, ReportsWhatCannotBeStarted) {
    ScratchFolder scratch;
    testing::writeText(scratch / "text", "");
    // ENOENT comes from a path and from a PATH search that find nothing, EACCES from a file that
    // exists but may not be executed, and EINVAL from the check before anything is spawned.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{scratch / "missing"}, ENOENT},
        {{scratch / "text"}, EACCES},
        {{"no-such-program-anywhere"}, ENOENT},
        {{}, EINVAL},
    };
    for (const auto& [argv, error] : cases) {
        const StartResult started = startProcess(argv);
        EXPECT_EQ(started.error, error) << (argv.empty() ? "(empty)" : argv.front());
        EXPECT_EQ(started.pid, -1);
    }
}

TEST(StartProcess, GivesTheChildNoDescriptorsAndNoSignalSettingsOfOurs) {
    const UniqueFd leaked(::open("/dev/null", O_RDONLY));  // deliberately without O_CLOEXEC
    ASSERT_TRUE(leaked.valid());
    struct sigaction ignore{}, old{};
    // Sets up what a child would inherit: an ignored SIGPIPE here and a blocked SIGUSR1 below. The
    // old settings are kept and put back at the end, so that later tests in this process do not
    // run with them.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    sigset_t usr1, oldMask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &usr1, &oldMask);

    // The child looks for this same number in its own descriptor table, where /proc/self means the
    // child.
    const std::string fd = "/proc/self/fd/" + std::to_string(leaked.get());
    EXPECT_EQ(exitCodeOf(startProcess({"/bin/sh", "-c", "[ ! -e " + fd + " ]"})), 0);
    // SIGPIPE is signal 13 (mask bit 0x1000) and SIGUSR1 signal 10 (0x200).
    const std::string signalCheck =
        "ignored=$(awk '/^SigIgn/ {print $2}' /proc/self/status); "
        "blocked=$(awk '/^SigBlk/ {print $2}' /proc/self/status); "
        "[ $((0x$ignored & 0x1000)) -eq 0 ] && [ $((0x$blocked & 0x200)) -eq 0 ]";
    // /proc/self here is awk's own entry, not the shell's. That still answers the question,
    // because ignored signals and the mask pass from the shell to awk.
    EXPECT_EQ(exitCodeOf(startProcess({"/bin/sh", "-c", signalCheck})), 0);

    ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    ::sigaction(SIGPIPE, &old, nullptr);
}

TEST(StartProcessCommandLine, FindsAnUnquotedProgramPathWithBlanks) {
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "My Apps");
    writeArgumentRecorder(scratch / "My Apps/view", scratch / "out");
    // In the first case the split gives two words, ending in `/My` and `Apps/view`. The first is
    // no application file, so the run is extended to the next blank or the end of the line, which
    // gives the whole path. The quoted case needs no such search, as its first word is already the
    // full path.
    const std::pair<std::string, std::string> cases[] = {
        {scratch / "My Apps/view", ""},
        {scratch / "My Apps/view /pics \"a b\"", "/pics|a b|"},
        {"\"" + (scratch / "My Apps/view") + "\" /pics", "/pics|"},
        {"  " + (scratch / "My Apps/view") + "  x  ", "x|"},
    };
    for (const auto& [line, recorded] : cases) {
        // Without this, the record of the case before could pass for the result of this one.
        std::filesystem::remove(scratch / "out");
        EXPECT_EQ(exitCodeOf(startProcess(line)), 0) << line;
        EXPECT_EQ(readText(scratch / "out"), recorded) << line;
    }
    // No run of words names an application file, so the plain split is used and the path ending in
    // `/My` is what fails to start.
    EXPECT_EQ(startProcess(scratch / "My Apps/missing /pics").error, ENOENT);
    EXPECT_EQ(startProcess("  ").error, EINVAL);
}

TEST(OpenWithDesktop, HandsTheTargetToXdgOpenAsOneArgument) {
    ScratchFolder scratch;
    std::filesystem::create_directory(scratch / "bin");
    writeArgumentRecorder(scratch / "bin/xdg-open", scratch / "out");
    // With this folder as the whole PATH, the bare name xdg-open can only resolve to the recorder.
    // The recorder itself still starts, since its first line names /bin/sh by absolute path.
    ScopedEnv path("PATH", scratch / "bin");

    const std::string target = "/pics/a b; touch " + (scratch / "pwned") + " $(id)";
    EXPECT_EQ(exitCodeOf(openWithDesktop(target)), 0);
    // A single `|` at the very end means one argument, with the blanks, `;` and `$(id)` unchanged.
    EXPECT_EQ(readText(scratch / "out"), target + "|");
    EXPECT_FALSE(std::filesystem::exists(scratch / "pwned"));

    std::filesystem::remove(scratch / "bin/xdg-open");
    EXPECT_EQ(openWithDesktop("/pics").error, ENOENT);
    EXPECT_EQ(openWithDesktop("").error, EINVAL);
}

}  // namespace
}  // namespace platform
