/*
 * Checks the functions that take a camera's command apart, from cutting the line out of one read,
 * through its verb and argument, to the masked log text and the address in a PORT argument. The
 * larger tests walk a table of inputs and expected results in one loop and print the input of a
 * failing row, which is the only sign of which row it was.
 */
#include "pinftpd/core/CommandLine.h"

#include <gtest/gtest.h>

namespace pinftpd {
namespace {

TEST(CommandLine, LineOfOneReadStopsAtTheFirstCrLf) {
    struct Case { std::string_view data; std::string line; };
    // The row with a NUL gives explicit lengths, because a plain literal would end there: 12
    // characters of line and 2 of CR LF make 14.
    const Case cases[] = {
        {"USER anonymous\r\n", "USER anonymous"},
        {"USER anonymous\n", "USER anonymous\n"},        // LF alone does not end a line
        {"USER a\r\nPASS b\r\n", "USER a"},                // only the first command of a read
        {"STOR A.JPG", "STOR A.JPG"},                      // no CR LF: the whole read
        {std::string_view("STOR a\0b.JPG\r\n", 14), std::string("STOR a\0b.JPG", 12)},  // a NUL is kept, to be refused
        {"CWD a\rb\r\n", "CWD a\rb"},
        {"\r\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lineFromRead(c.data), c.line) << c.data;
    // Unlike lineFromRead, textOf ends at the NUL: 6 of the 8 characters remain.
    EXPECT_EQ(textOf(std::string_view("PASS x\0y", 8)), "PASS x");
    EXPECT_EQ(textOf("PASS x"), "PASS x");
}

TEST(CommandLine, VerbsMatchOnTheirFirstCharactersWithoutCase) {
    struct Case { std::string_view line; FtpVerb verb; };
    // A match needs just the verb's own letters at the start, so "STORE" is Stor and "cwdx" is
    // Cwd, while "USE" is too short.
    const Case cases[] = {
        {"USER anonymous", FtpVerb::User}, {"uSeR anonymous", FtpVerb::User}, {"PASS x", FtpVerb::Pass},
        {"ACCT CAM01", FtpVerb::Acct},     {"quit", FtpVerb::Quit},           {"PORT 1,2", FtpVerb::Port},
        {"STORE A.JPG", FtpVerb::Stor},    {"ABOR", FtpVerb::Abor},           {"CWD /DCIM", FtpVerb::Cwd},
        {"cwdx", FtpVerb::Cwd},            {"USE", FtpVerb::Unknown},         {"CW", FtpVerb::Unknown},
        {"", FtpVerb::Unknown},            {"NOOP", FtpVerb::Unknown},        {"PASV", FtpVerb::Unknown},
        {"TYPE I", FtpVerb::Unknown},      {"SYST", FtpVerb::Unknown},        {" USER", FtpVerb::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(verbOf(c.line), c.verb) << c.line;
}

TEST(CommandLine, ArgumentIsEverythingAfterTheFirstSpace) {
    EXPECT_EQ(argumentOf("USER anonymous"), "anonymous");
    // One space separates verb and argument; a second belongs to the argument.
    EXPECT_EQ(argumentOf("USER  anonymous"), " anonymous");
    EXPECT_EQ(argumentOf("STOR my file.JPG"), "my file.JPG");
    EXPECT_EQ(argumentOf("USER anonymous\n"), "anonymous\n");
    EXPECT_EQ(argumentOf("USER"), std::nullopt);
    // A space with nothing after it gives no value, not an empty argument.
    EXPECT_EQ(argumentOf("USER "), std::nullopt);
}

TEST(CommandLine, PasswordNeverReachesTheLog) {
    EXPECT_EQ(lineForLog("PASS lumberfox"), "PASS ****");
    EXPECT_EQ(lineForLog("pass a b c"), "pass ****");
    // Anything that matches as PASS is masked, with the word itself kept as sent.
    EXPECT_EQ(lineForLog("PASSWORD secret"), "PASSWORD ****");
    EXPECT_EQ(lineForLog("PASS"), "PASS");
    EXPECT_EQ(lineForLog("USER anonymous"), "USER anonymous");
}

TEST(CommandLine, PortArgument) {
    struct Case { std::string_view argument; std::optional<std::string> host; int port; };
    // The port is the fifth number times 256 plus the sixth: 4,1 gives 1025 and 19,137 gives 5001.
    const Case cases[] = {
        {"192,168,0,5,4,1", "192.168.0.5", 1025},
        {"192,168,1,20,19,137", "192.168.1.20", 5001},
        {"127,0,0,1,0,1", "127.0.0.1", 1},
        {"127,000,0,01,255,255 \n", "127.0.0.1", 65535},
        {"127,0,0,1,0,0", std::nullopt, 0},            // port 0
        {"127,0,0,1,0,80,9", std::nullopt, 0},         // a seventh number
        {"127,0,0,1,4,1 trailing text", std::nullopt, 0},
        {"127, 0, 0, 1, 4, 1", "127.0.0.1", 1025},  // white space before a number, as "%d" takes it
        {"+127,0,0,1,4,1", "127.0.0.1", 1025},
        {"300,0,0,1,4,1", "300.0.0.1", 1025},       // the peer check refuses such a host
        {"1,2,3", std::nullopt, 0},
        {"1,2,3,4,5", std::nullopt, 0},
        {"1,2,3,4,5,", std::nullopt, 0},
        {"1;2;3;4;5;6", std::nullopt, 0},
        {"a,b,c,d,e,f", std::nullopt, 0},
        {"127,0,0,1 ,4,1", std::nullopt, 0},        // the comma must follow the number
        {"127,0,0,1,256,1", std::nullopt, 0},       // port bytes out of range
        {"127,0,0,1,4,-1", std::nullopt, 0},
        {"127,0,0,1,99999999999999999999,1", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        std::optional<DataAddress> address = parsePortArgument(c.argument);
        // Must stop the test on a mismatch, because the checks below read both the address and the
        // expected host.
        ASSERT_EQ(address.has_value(), c.host.has_value()) << c.argument;
        if (!address) continue;
        EXPECT_EQ(address->host, *c.host) << c.argument;
        EXPECT_EQ(address->port, c.port) << c.argument;
    }
}

}  // namespace
}  // namespace pinftpd
