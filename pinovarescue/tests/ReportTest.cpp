// pinovarescue --report and the command line: every check's answer on one line each, no
// display needed, nothing changed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "pinovarescue/core/Report.h"
#include "pinovarescue/tests/WizardFixture.h"

namespace {

using namespace pinovarescue::testing;

// The status stays -1 when the pipe could not be opened or the command did not exit normally, so a
// test that expects 0, 1 or 2 fails in those cases too.
struct ProgramRun {
    int status = -1;
    std::string output;
};

// The arguments are pasted into a shell command unquoted, so a caller passes words the shell
// leaves alone; an empty string starts the program without options.
ProgramRun runProgram(const std::string& arguments) {
    ProgramRun run;
    // The display variables are taken out of the child's environment only, so the run has no
    // display even when the tests themselves have one. Standard error is merged into standard
    // output, so one string holds error messages as well as answers.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(PINOVARESCUE) +
                                " " + arguments + " 2>&1";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        // Reached only after the output was read to its end: closing earlier could break the pipe
        // under a child that is still writing.
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

TEST(Report, OneLinePerCheck) {
    WizardFixture f;
    f.fakes.script.answer("CheckCameraDriver", 50);
    f.fakes.script.answer("IsDownloaderRunning", -1);
    f.writeIni("[action_mode]\ndel_driver=2\n");
    const std::vector<std::string> lines = pinovarescue::reportLines(
        {f.fakes.drvcheck, f.fakes.getdxver, f.fakes.getosver, f.fakes.isadmin, f.fakes.tzconfig}, f.iniPath);
    // Stops the test on a wrong count, since the checks below index up to lines[11].
    ASSERT_EQ(lines.size(), 12u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // what follows "5.0, " is left to the next check.
    EXPECT_EQ(lines[0].rfind("GetWindowsVersion: 1 (5.0, ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("Debian GNU/Linux 12 (bookworm), supported)"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[3], "CheckCameraDriver: 50 (not installed)");
    EXPECT_EQ(lines[6], "IsDownloaderRunning: -1 (not running)");
    EXPECT_EQ(lines[8], "GetSaveFolder: 1 (/home/user/Pictures/Pinova)");
    EXPECT_EQ(lines[11], "del_driver: 2 (removal by clearing, " + f.iniPath + ")");
    // Only looks: no repair, no start, no close, no change.
    for (const std::string& call : f.fakes.script.calls)
        for (const char* change : {"Clear", "Delete", "Finish", "Start", "Close", "Set"})
            EXPECT_EQ(call.find(change), std::string::npos) << call;
}

TEST(Report, TheProgramReportsWithoutADisplayAndChangesNothing) {
    const std::string sandbox = std::getenv("PINOVA_TEST_SANDBOX") ? std::getenv("PINOVA_TEST_SANDBOX") : "";
    // An empty path would make the directory walk below throw, so the test ends here when the
    // variable is unset.
    ASSERT_FALSE(sandbox.empty());
    const auto files = [&sandbox] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox))
            if (entry.path().string().find("/tmp/") == std::string::npos) names.push_back(entry.path().string());
        // The walk comes in no fixed order; sorting makes two lists of the same names compare
        // equal.
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = files();
    const ProgramRun report = runProgram("--report");
    EXPECT_EQ(report.status, 0) << report.output;
    // One line for each of the 12 answers. As standard error is in the same text, a stray warning
    // line would also break the count.
    EXPECT_EQ(std::count(report.output.begin(), report.output.end(), '\n'), 12) << report.output;
    for (const char* check : {"GetWindowsVersion: ", "IsAdministrator: ", "HasRequiredDirectX: ", "CheckCameraDriver: ",
                              "IsDownloaderInstalled: 1", "IsDownloaderRunning: -1", "GetSaveFolder: 1"})
        EXPECT_NE(report.output.find(check), std::string::npos) << check << "\n" << report.output;
    std::vector<std::string> after = files();
    // What the run puts under /run/vexlo does not count as a change.
    std::erase_if(after, [](const std::string& name) { return name.find("/run/vexlo") != std::string::npos; });
    EXPECT_EQ(after, before);
}

TEST(Report, HelpVersionAndBadOptions) {
    const ProgramRun help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--report"), std::string::npos);
    const ProgramRun version = runProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("pinovarescue (PinovaRescue) ", 0), 0u);
    const ProgramRun bad = runProgram("--repair");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("unknown option '--repair'"), std::string::npos);
    // No option means the windowed run, which ends with 1 here because runProgram took the display
    // away; 2 is kept for wrong usage.
    const ProgramRun noDisplay = runProgram("");
    EXPECT_EQ(noDisplay.status, 1);
    EXPECT_NE(noDisplay.output.find("no display"), std::string::npos);
}

}  // namespace
