#include "tranzo/core/CommandLine.h"

#include <gtest/gtest.h>

namespace tranzo {
namespace {

struct Case {
    std::vector<std::string> arguments;
    bool silent;
    bool duplicate;
    bool showWindow;
    std::string destination;
};

std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += argument + " ";
    return text;
}

TEST(CommandLine, TokensAsTheTableSays) {
    const Case cases[] = {
        Case{{}, false, false, false, ""},
        Case{{"1"}, false, false, true, ""},
        Case{{"-s", "-d", "/home/me/Pictures"}, true, false, false, "/home/me/Pictures"},
        Case{{"-sd", "-d", "/data"}, true, true, false, "/data"},
        // Switch words ignore case.
        Case{{"-S", "-D", "/data"}, true, false, false, "/data"},
        Case{{"-SD", "-d", "/data"}, true, true, false, "/data"},
        // "s" alone, and "d" as the last token, leave no destination.
        Case{{"-s"}, true, false, false, ""},
        Case{{"-s", "-d"}, true, false, false, ""},
        // Another switch after "d" does not become the destination and clears the wait.
        Case{{"-d", "-s", "/data"}, true, false, false, ""},
        // "sd" does not take the next token as the destination.
        Case{{"-sd", "/data"}, true, true, false, ""},
        // The destination is taken once; later plain tokens are ignored.
        Case{{"-s", "-d", "/a", "/b"}, true, false, false, "/a"},
        // A "1" right after "d" is the destination, not the show flag.
        Case{{"-d", "1"}, false, false, false, "1"},
        Case{{"-x", "-s", "-d", "relative/folder"}, true, false, false, "relative/folder"},
        // A path is never a switch, even one that spells a switch word.
        Case{{"/s", "/d", "/tmp"}, false, false, false, ""},
    };
    for (const Case& c : cases) {
        TranzoCommandLineInfo info;
        parseCommandLine(c.arguments, info);
        EXPECT_EQ(info.silent, c.silent) << joined(c.arguments);
        EXPECT_EQ(info.duplicate, c.duplicate) << joined(c.arguments);
        EXPECT_EQ(info.showWindow, c.showWindow) << joined(c.arguments);
        EXPECT_EQ(info.destination, c.destination) << joined(c.arguments);
        EXPECT_FALSE(info.help || info.version);
    }
}

TEST(CommandLine, LongOptionsOnlySetTheirFlags) {
    TranzoCommandLineInfo info;
    parseCommandLine({"--help", "-s", "-d", "/x", "--version"}, info);
    EXPECT_TRUE(info.help);
    EXPECT_TRUE(info.version);
    EXPECT_TRUE(info.silent);
    EXPECT_EQ(info.destination, "/x");
}

TEST(CommandLine, VerboseInEitherFormAndAnyCaseKeepsTheDestinationRules) {
    for (const char* verbose : {"-v", "-V", "--verbose", "--Verbose"}) {
        TranzoCommandLineInfo info;
        parseCommandLine({"-s", "-d", verbose, "/x"}, info);
        EXPECT_TRUE(info.verbose) << verbose;
        EXPECT_EQ(info.destination, "") << verbose;  // a switch after "-d" ends the wait for its folder
        EXPECT_TRUE(info.ignoredSwitches.empty()) << verbose;
    }
    TranzoCommandLineInfo quiet;
    parseCommandLine({"-s", "-d", "/x"}, quiet);
    EXPECT_FALSE(quiet.verbose);
}

}  // namespace
}  // namespace tranzo
