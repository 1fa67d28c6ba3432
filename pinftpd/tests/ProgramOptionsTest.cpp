/*
 * Feeds command lines to parseProgramOptions() and checks the parsed fields, or that an error text
 * is set for lines it must refuse.
 */
#include "pinftpd/core/ProgramOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace pinftpd {
namespace {

// Puts a program name in front, since the parser takes its arguments as main() gets them.
ProgramOptions parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "pinftpd");
    return parseProgramOptions(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ProgramOptions, CommandLines) {
    ProgramOptions options = parse({"--headless", "--port", "2121"});
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.port, 2121);
    EXPECT_TRUE(options.error.empty());
    EXPECT_EQ(parse({"--port=0", "--headless"}).port, 0);
    // The port is optional, so a missing --port stays distinct from an explicit 0.
    EXPECT_FALSE(parse({"--headless"}).port.has_value());
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_TRUE(parse({"--headless", "--log-stderr"}).logToStderr);
    EXPECT_FALSE(parse({"--headless"}).logToStderr);
    // 65536 is one above the highest port, and --log-stderr is refused without --headless.
    for (auto bad : {std::vector<const char*>{"--port"}, {"--port", "65536"}, {"--port", "-1"}, {"--port", "21x"},
                     {"--port="}, {"--window"}, {"headless"},
                     {"--log-stderr"}})
        EXPECT_FALSE(parse(bad).error.empty()) << bad[0];
}

}  // namespace
}  // namespace pinftpd
