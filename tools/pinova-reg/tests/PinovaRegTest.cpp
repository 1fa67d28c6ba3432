// Runs the built pinova-reg against a hive of its own and checks output and exit status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/TestFiles.h"

// Handed to posix_spawn, so the program sees the two hive variables that the fixture sets.
extern char** environ;

namespace {

// The status stays -1 when the program could not be started or was ended by a signal, which
// matches no exit status that a test expects.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

using platform::testing::readText;

// Gives each test a scratch folder and points both hives into it, so the tests neither read nor
// change the user's own settings.
class PinovaRegTest : public ::testing::Test {
protected:
    // Starts the program with both output streams sent to files, waits for its end and then reads
    // them. With files the child cannot block on a full pipe while the parent is still waiting.
    Outcome run(const std::vector<std::string>& arguments) const {
        // posix_spawn wants non-const pointers but does not change the strings. The pointers
        // borrow from `arguments`, which outlives the call.
        std::vector<char*> argv = {const_cast<char*>(PINOVA_REG)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const std::filesystem::path out = folder_ / "stdout", err = folder_ / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The same two files serve every run of a test; without O_TRUNC a short output would keep
        // the tail of a longer one before it.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Outcome result;
        pid_t pid = 0;
        if (posix_spawn(&pid, PINOVA_REG, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = readText(out);
        result.err = readText(err);
        return result;
    }

    // The order of these members matters: folder_ is taken from scratch_, and both variables are
    // built from folder_. Destruction runs the other way, so the folder goes last.
    platform::testing::ScratchFolder scratch_;
    const std::filesystem::path folder_ = scratch_.path();
    platform::testing::ScopedEnv userHive_{"VEXLO_USER_REGISTRY", (folder_ / "user.reg").string()};
    platform::testing::ScopedEnv machineHive_{"VEXLO_MACHINE_REGISTRY", (folder_ / "machine.reg").string()};
};

// The steps share one hive and run in order. The set steps that succeed build what the later
// query, export and delete steps expect, so moving or removing one changes the results after it.
TEST_F(PinovaRegTest, AnswersEachCommandWithItsExitStatus) {
    struct Step {
        std::vector<std::string> arguments;
        int status;
        std::string out;  // expected standard output, exactly
    };
    // Output is expected under the full hive name even where the step typed HKCU or other letter
    // case.
    const std::string key = "HKEY_CURRENT_USER\\Software\\VEXLO\\Pinftpd\\Configuration";
    // Numbers are shown in two forms: 0x3f4 comes back from query as typed, while 12 is exported
    // as dword:0000000c. The bytes 01,0a,FF are printed as 010AFF. After VEXLO is deleted its
    // parent Software remains, which is why the last export still has one empty section.
    const Step steps[] = {
        {{"--version"}, 0, "pinova-reg " PINOVA_VERSION "\n"},
        {{}, 2, ""},
        {{"frobnicate"}, 2, ""},
        {{"query", "HKCU\\Software\\VEXLO"}, 1, ""},
        {{"query", "HKXX\\Software"}, 2, ""},
        {{"query", "HKCU"}, 2, ""},
        {{"query", "HKCU\\Software\\\\VEXLO"}, 2, ""},
        {{"set", "HKCU\\Software\\VEXLO\\Pinftpd\\Configuration", "SPECIFY"}, 2, ""},
        {{"set", "HKCU\\Software\\X", "A", "--dword", "1", "--string", "1"}, 2, ""},
        {{"set", "HKCU\\Software\\X", "A", "--dword", "4294967296"}, 2, ""},
        {{"set", "HKCU\\Software\\X", "A", "--dword", "-1"}, 2, ""},
        {{"set", "HKCU\\Software\\X", "A", "--binary", "0g"}, 2, ""},
        {{"set", "HKCU\\Software\\X", "A", "--binary", "012"}, 2, ""},
        {{"set", "HKCU\\Software\\X", "A", "--dword"}, 2, ""},
        {{"query", "HKCU\\Software\\X", "--dword", "1"}, 2, ""},
        {{"set", "hkcu\\Software\\VEXLO\\Pinftpd\\Configuration", "SPECIFY", "--dword", "0x3f4"}, 0, ""},
        {{"set", "HKCU\\Software\\VEXLO\\Pinftpd\\Configuration", "ROOTPATH", "--string", "C:\\ \"x\""}, 0, ""},
        {{"set", "HKCU\\Software\\VEXLO\\Pinftpd\\Configuration", "", "--string=default"}, 0, ""},
        {{"set", "HKCU\\Software\\VEXLO\\Pinftpd\\Configuration", "Block", "--binary", "01,0a,FF"}, 0, ""},
        {{"set", "HKCU\\Software\\VEXLO\\Pinftpd\\Configuration\\Sub", "N", "--dword", "12"}, 0, ""},
        {{"query", key, "specify"}, 0, key + "\n    specify    REG_DWORD    0x3f4\n"},
        {{"query", key},
         0,
         key + "\n"
               "    SPECIFY    REG_DWORD    0x3f4\n"
               "    ROOTPATH    REG_SZ    C:\\ \"x\"\n"
               "    (Default)    REG_SZ    default\n"
               "    Block    REG_BINARY    010AFF\n"
               "\n" +
             key + "\\Sub\n"},
        {{"query", key, "Missing"}, 1, ""},
        {{"export", "HKCU\\software\\vexlo\\pinftpd\\configuration\\sub"},
         0,
         "REGEDIT4\n\n[" + key + "\\Sub]\n\"N\"=dword:0000000c\n\n"},
        {{"delete", key, "ROOTPATH"}, 0, ""},
        {{"delete", key, "ROOTPATH"}, 1, ""},
        {{"delete", "HKLM\\Software\\VEXLO"}, 1, ""},
        {{"delete", "HKCU\\Software\\VEXLO"}, 0, ""},
        {{"query", key}, 1, ""},
        {{"export"}, 0, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n"},
    };
    for (const Step& step : steps) {
        std::string command;
        for (const std::string& argument : step.arguments) command += " '" + argument + "'";
        const Outcome result = run(step.arguments);
        EXPECT_EQ(result.status, step.status) << command << "\n" << result.err;
        EXPECT_EQ(result.out, step.out) << command;
        // Ties the two together: a failing step must say something on standard error, and a
        // successful one must say nothing.
        EXPECT_EQ(result.err.empty(), step.status == 0) << command << "\n" << result.err;
    }
}

TEST_F(PinovaRegTest, HelpNamesTheCommandsAndTheHiveFiles) {
    const Outcome result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    // The scratch path is among the words to show that the help follows VEXLO_USER_REGISTRY.
    const std::string words[] = {"query", "set", "delete", "export", "--dword", (folder_ / "user.reg").string()};
    for (const std::string& word : words)
        EXPECT_NE(result.out.find(word), std::string::npos) << word;
}

// A store that cannot be locked must end in status 3, apart from bad input (2) and a missing key
// (1), with a message that says so.
TEST_F(PinovaRegTest, ReportsAStoreThatCannotBeWritten) {
    std::filesystem::create_directory(folder_ / "user.reg.lock");  // the hive cannot be locked
    const Outcome result = run({"set", "HKCU\\Software\\VEXLO", "A", "--dword", "1"});
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("cannot be read or written"), std::string::npos) << result.err;
}

}  // namespace
