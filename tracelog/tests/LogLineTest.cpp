/*
 * Checks cutLength with texts that end before, on and beyond the 255-byte limit, and formatLine
 * with exact expected text and with its widest fields.
 */
#include "tracelog/LogLine.h"

#include <gtest/gtest.h>

#include <string>

namespace tracelog {
namespace {

TEST(CutLength, KeepsWholeUtf8Characters) {
    const std::string euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80", eAcute = "\xC3\xA9";
    // With 254 'a' and the two-byte character, the limit falls on its second byte, so the cut
    // moves back to 254. With 252 'a', the euro sign ends exactly at 255 and stays.
    const std::pair<std::string, std::size_t> cases[] = {
        {std::string(255, 'a'), 255},
        {std::string(300, 'a'), 255},
        {std::string(254, 'a') + eAcute, 254},
        {std::string(253, 'a') + eAcute, 255},
        {std::string(253, 'a') + euro, 253},
        {std::string(252, 'a') + euro + "b", 255},
        {std::string(252, 'a') + smile, 252},
        {std::string(250, 'a') + smile + smile, 254},
        {std::string(251, 'a') + std::string(10, '\x80'), 255},  // not UTF-8: cut where it falls
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(cutLength(text, 255), expected) << text.size();
}

TEST(FormatLine, GivesOneLineWithTimePidSourceAndMessage) {
    timespec when{};
    tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 8;
    local.tm_sec = 9;
    // Lets mktime decide on daylight saving. Starting from local fields makes the expected text
    // hold in any time zone.
    local.tm_isdst = -1;
    when.tv_sec = ::mktime(&local);
    // Just under 43 ms, to show that milliseconds are cut, not rounded: .042.
    when.tv_nsec = 42'999'999;

    char out[kLineCapacity];
    const std::pair<std::string, std::string> cases[] = {
        {"N:DcxtpCloseCommPort:result = 0", "N:DcxtpCloseCommPort:result = 0"},
        {"C:two\r\nlines\n", "C:two  lines "},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) {
        const std::size_t length = formatLine(out, when, 4711, "DcCtrl", 412, message);
        EXPECT_EQ(std::string(out, length), "2024-03-05 07:08:09.042 [4711] DcCtrl:412 " + shown + "\n");
    }
}

TEST(FormatLine, FitsTheLongestSourceAndMessage) {
    char out[kLineCapacity];
    const timespec when{253402300799, 999'999'999};  // the last second of year 9999
    const std::string source(1000, 's'), message(1000, 'm');
    // The line number is the lowest int, eleven characters wide. With a four-digit year the header
    // takes 178 bytes, so the line is 178 + 255 + 1 = 434 of 447.
    const std::size_t length = formatLine(out, when, 2147483647, source, -2147483647 - 1, message);
    const std::string line(out, length);
    EXPECT_LE(length, kLineCapacity);
    EXPECT_EQ(line.back(), '\n');
    EXPECT_NE(line.find(" [2147483647] " + std::string(kSourceLimit, 's') + ":-2147483648 " +
                        std::string(kMessageLimit, 'm') + "\n"),
              std::string::npos)
        << line;
}

}  // namespace
}  // namespace tracelog
