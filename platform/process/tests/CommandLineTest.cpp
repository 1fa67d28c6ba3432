/*
 * Runs splitCommandLine over a table of lines and compares the words, covering blanks, empty
 * words, doubled quotes, an unclosed quote and backslashes.
 */
#include "platform/process/CommandLine.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheQuotingRules) {
    const std::pair<std::string, Words> cases[] = {
        {"", {}},
        {" \t ", {}},
        {"/usr/bin/view /pics", {"/usr/bin/view", "/pics"}},
        {"  view \t /pics  ", {"view", "/pics"}},
        {"view \"/my pics/2024\"", {"view", "/my pics/2024"}},
        {"\"/opt/My Viewer/view\" /pics", {"/opt/My Viewer/view", "/pics"}},
        {"view a\"b c\"d", {"view", "ab cd"}},
        {"view \"\" last", {"view", "", "last"}},
        {"view \"say \"\"hi\"\"\"", {"view", "say \"hi\""}},
        {"view \"open to the end", {"view", "open to the end"}},
        {"view C:\\pics\\ \"a\\\" b\"", {"view", "C:\\pics\\", "a\\", "b"}},
    };
    // In `"say ""hi"""` the last three quotes are read as a pair, giving one literal quote, and
    // then the closing quote.
    for (const auto& [line, words] : cases) EXPECT_EQ(splitCommandLine(line), words) << line;
}

}  // namespace
}  // namespace platform
