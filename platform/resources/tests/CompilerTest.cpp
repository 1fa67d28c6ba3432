// pinova-rescomp run as the build runs it, on small language folders that each hold one fault.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Lines 1-15; the expectations below name these line numbers.
const std::string good =
    "strings {\n"
    "    101 \"One\"\n"
    "    102 \"Two\"\n"
    "}\n"
    "menu 105 {\n"
    "    popup \"Menu\" {\n"
    "        item 32773 \"&Options...\"\n"
    "        item 32774 \"&About...\"\n"
    "    }\n"
    "}\n"
    "dialog 102 {\n"
    "    size 100 50\n"
    "    pushbutton 1001 \"OK\" 5 5 40 14\n"
    "    edit 1003 \"\" 5 25 40 14\n"
    "}\n";

// Replaces the first occurrence only. When `from` is absent the text comes back unchanged, so the
// test is marked as failed here; otherwise a changed fixture would run the case on the wrong
// input. ADD_FAILURE is used because the fatal gtest macros need a function returning void.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        ADD_FAILURE() << "fixture lacks: " << from;
    else
        text.replace(at, from.size(), to);
    return text;
}

struct File {
    std::string name, content;
};

// The exit code, or -1 when the compiler could not be started or did not exit normally, together
// with what it printed on both streams.
struct CompilerRun {
    int status;
    std::string output;
};

CompilerRun runCompiler(const std::string& arguments) {
    // A shell runs this line, so the program path is quoted against spaces, and callers quote
    // their own paths in `arguments`. popen reads standard output only; 2>&1 brings the
    // diagnostics, which go to standard error, into the same pipe.
    const std::string command = std::string("'") + PINOVA_RESCOMP + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string output;
    char buffer[4096];
    // Reads until the end of the stream, so the compiler cannot block on a full pipe while pclose
    // waits for it. The buffer has no terminating zero, hence the append with a length.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    // pclose gives a wait status, not the exit code, so it has to be unpacked. A process ended by
    // a signal has no exit code and becomes -1, which matches none of the expected values.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(ResourcesCompiler, ReportsEachFaultAtItsPlaceAndWritesNothing) {
    // `expected` is a part of the output, not the whole, so further messages do not fail a case.
    struct Case {
        const char* name;
        std::vector<File> files;
        std::string expected;
    };
    const std::string de = "de.res", en = "en.res", ja = "ja.res";
    const Case cases[] = {
        {"missing string",
         {{en, good}, {de, edited(good, "    102 \"Two\"\n", "")}},
         "en.res:3: string 102 is missing in de.res"},
        {"extra string",
         {{en, edited(good, "    102 \"Two\"\n", "")}, {de, good}},
         "de.res:3: string 102 is not defined in en.res"},
        {"missing dialog",
         {{en, good}, {ja, good.substr(0, good.find("dialog"))}},
         "en.res:11: dialog 102 is missing in ja.res"},
        {"extra control",
         {{en, good},
          {ja, edited(good, "    edit 1003 \"\" 5 25 40 14\n",
                      "    edit 1003 \"\" 5 25 40 14\n    static 1004 \"x\" 5 40 40 8\n")}},
         "ja.res:15: control 1004 of dialog 102 is not defined in en.res"},
        {"control kind differs",
         {{en, good}, {ja, edited(good, "edit 1003", "listbox 1003")}},
         "ja.res:14: control 1003 of dialog 102 is 'listbox' here but 'edit' in en.res"},
        {"missing command",
         {{en, good}, {de, edited(good, "        item 32774 \"&About...\"\n", "")}},
         "en.res:8: command 32774 of menu 105 is missing in de.res"},
        {"unclosed string",
         {{en, edited(good, "\"One\"", "\"One")}},
         "en.res:2: string not closed on its line"},
        {"missing number",
         {{en, edited(good, "\"OK\" 5 5 40 14", "\"OK\" 5 5 40")}},
         "en.res:14: expected height, found 'edit'"},
        {"unknown escape", {{en, edited(good, "\"Two\"", "\"T\\wo\"")}}, "en.res:3: unknown escape '\\w'"},
        {"unknown flag",
         {{en, edited(good, "5 25 40 14", "5 25 40 14 WS_TABSTOPP")}},
         "en.res:14: unknown style flag 'WS_TABSTOPP'"},
        {"flag of another class",
         {{en, edited(good, "5 25 40 14", "5 25 40 14 BS_DEFPUSHBUTTON")}},
         "en.res:14: BS_DEFPUSHBUTTON does not apply to 'edit'"},
        {"flag changes the kind",
         {{en, edited(good, "5 5 40 14", "5 5 40 14 BS_AUTORADIOBUTTON")}},
         "en.res:13: the style flags make this 'pushbutton' another kind of control"},
        {"duplicate id",
         {{en, edited(good, "102 \"Two\"", "101 \"Two\"")}},
         "en.res:3: string 101 is defined twice (first on line 2)"},
        {"unreadable image",
         {{en, good + "bitmap 7 \"nothere.bmp\"\n"}},
         "en.res:16: cannot read bitmap file 'nothere.bmp'"},
        {"undefined image",
         {{en, edited(good, "1001 \"OK\"", "1001 bitmap 7")}},
         "en.res:13: bitmap 7 is not defined"},
        {"not UTF-8", {{en, edited(good, "Two", "T\xffo")}}, "en.res:3: the file is not valid UTF-8"},
        {"name not a tag",
         {{en, good}, {"english.res", good}},
         "english.res: the file name must be a language tag"},
        {"no English", {{de, good}, {ja, good}}, "no en.res"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so neither language files nor tables of an earlier
        // case can influence the result.
        const platform::testing::ScratchFolder scratch;
        const fs::path folder = scratch.path();
        for (const File& file : c.files)
            platform::testing::writeText(folder / "res" / file.name, file.content);
        const fs::path output = folder / "tables.cpp";
        const CompilerRun run =
            runCompiler("--output '" + output.string() + "' '" + (folder / "res").string() + "'");
        // Status 1 means faults in the files; a mistake in building the command line would give 2
        // and must not pass for one.
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
        // main returns before the first write when a fault was counted, so even a partial table
        // file would be an error.
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST(ResourcesCompiler, WritesTablesAndADependencyFileNamingEveryInput) {
    const platform::testing::ScratchFolder scratch;
    const fs::path folder = scratch.path();
    const fs::path output = folder / "tables.cpp", depfile = folder / "tables.cpp.d";
    const CompilerRun run = runCompiler("--output '" + output.string() + "' --depfile '" + depfile.string() +
                                        "' '" + PINOVA_TEST_RES + "'");
    // Fatal, because the lines below read files that exist only after a successful run.
    ASSERT_EQ(run.status, 0) << run.output;
    // A successful run prints nothing, so the build log shows only faults.
    EXPECT_TRUE(run.output.empty()) << run.output;
    EXPECT_TRUE(fs::exists(output));
    const std::string dependencies = platform::testing::readText(depfile);
    // The slash makes each entry match from the start of a file name. The list covers bitmaps and
    // icons, and banner-ja.bmp shows that images of a language other than the base are named too.
    for (const char* input :
         {"/en.res", "/ja.res", "/de.res", "/browse.bmp", "/banner-ja.bmp", "/program.ico"})
        EXPECT_NE(dependencies.find(input), std::string::npos) << input;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: the target must open the rule. It compares the unescaped path, so the scratch path
    // must hold no space, '#' or '$'.
    EXPECT_EQ(dependencies.rfind(output.string() + ":", 0), 0u);
}

TEST(ResourcesCompiler, NamesTheTablesOfABundleForAnotherProgram) {
    const platform::testing::ScratchFolder scratch;
    const fs::path output = fs::path(scratch.path()) / "tables.cpp";
    const CompilerRun run = runCompiler("--bundle tranzo --output '" + output.string() + "' '" + PINOVA_TEST_RES + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string tables = platform::testing::readText(output);
    // With --bundle the tables go by the bundle's name instead of the program's own, so a program
    // can link them beside its own tables without defining one name twice.
    EXPECT_NE(tables.find("platform::bundles::tranzo()"), std::string::npos);
    EXPECT_EQ(tables.find("programResourceBundle"), std::string::npos);
}

TEST(ResourcesCompiler, RefusesABadCommandLine) {
    // In turn: an option without its value, a bundle name with a space, and one with a leading
    // digit. The folder "res" need not exist, because the options are refused before any folder is
    // read.
    for (const char* arguments : {"--output", "--bundle 'no name' --output x.cpp res", "--bundle 9x --output x.cpp res"}) {
        const CompilerRun run = runCompiler(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.output.find("usage: pinova-rescomp"), std::string::npos) << arguments;
    }
}

}  // namespace
