/*
 * Pins down the byte rules of the ASCII helpers: folding case, comparing and searching without
 * case, reading hex digits and trimming. The larger tests walk a table of inputs and expected
 * answers and print the input of a row that fails. Bytes from 0x80 up appear in several tables,
 * because the helpers must treat them as plain bytes and never as letters or blanks.
 */
#include "platform/text/Ascii.h"

#include <gtest/gtest.h>

#include <utility>

namespace platform::ascii {
namespace {

using namespace std::string_view_literals;

TEST(AsciiCase, FoldsTheTwentySixLettersAndNoOtherByte) {
    for (int byte = 0; byte < 256; ++byte) {
        // From 128 up the cast gives a negative value where char is signed, so the expected ranges
        // are worked out on the int.
        const char c = static_cast<char>(byte);
        const bool capital = byte >= 'A' && byte <= 'Z';
        const bool small = byte >= 'a' && byte <= 'z';
        // Capitals and small letters lie 32 apart: 'A' is 65 and 'a' is 97.
        EXPECT_EQ(toLower(c), capital ? static_cast<char>(byte + 32) : c) << byte;
        EXPECT_EQ(toUpper(c), small ? static_cast<char>(byte - 32) : c) << byte;
    }
}

TEST(AsciiCase, LeavesUtf8Intact) {
    // "Ärger über Öl" with its UTF-8 letters, and a Latin-1 capital byte on its own.
    const std::string text = "\xC3\x84rger \xC3\xBC" "ber \xC3\x96l \xC0";
    EXPECT_EQ(lower(text), "\xC3\x84rger \xC3\xBC" "ber \xC3\x96l \xC0");
    EXPECT_EQ(upper(text), "\xC3\x84RGER \xC3\xBC" "BER \xC3\x96L \xC0");
    // The second bytes, 0x84 and 0xA4, also differ by 32, but neither is an ASCII letter, so they
    // must not fold together.
    EXPECT_FALSE(equalsNoCase("\xC3\x84", "\xC3\xA4"));  // Ä and ä differ beyond ASCII
}

TEST(AsciiCompare, IgnoresTheCaseOfLettersOnly) {
    struct Case {
        std::string_view a, b;
        int order;  // sign of compareNoCase
    };
    const Case cases[] = {
        {"", "", 0},
        {"Tranzo", "tRANZO", 0},
        {"abc", "abd", -1},
        {"ABD", "abc", 1},
        {"ab", "abc", -1},
        {"abc", "AB", 1},
        {"_", "a", 1},           // letters compare as capitals: '_' comes after 'Z'
        {"[", "A", 1},
        {"@", "a", -1},
        {"z", "\xC3\xA9", -1},   // bytes from 0x80 up compare unsigned, after ASCII
        {"a\0b"sv, "A\0B"sv, 0},  // a NUL is a byte like any other
        {"a\0b"sv, "a", 1},
    };
    for (const Case& c : cases) {
        const int order = compareNoCase(c.a, c.b);
        // Reduces the answer to -1, 0 or 1, since only the sign of compareNoCase is promised, not
        // its size.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(equalsNoCase(c.a, c.b), c.order == 0) << c.a << " / " << c.b;
        EXPECT_EQ(lessNoCase(c.a, c.b), c.order < 0) << c.a << " / " << c.b;
    }
}

TEST(AsciiCompare, PrefixesAndSuffixes) {
    EXPECT_TRUE(startsWithNoCase("STOR file", "stor"));
    EXPECT_TRUE(startsWithNoCase("anything", ""));
    EXPECT_FALSE(startsWithNoCase("ST", "stor"));
    EXPECT_FALSE(startsWithNoCase("xSTOR", "stor"));
    EXPECT_TRUE(endsWithNoCase("IMG_0001.JPG", ".jpg"));
    EXPECT_FALSE(endsWithNoCase("jpg", ".jpg"));
    EXPECT_FALSE(endsWithNoCase("IMG.JPEG", ".jpg"));
}

TEST(AsciiFind, FindsTheFirstPlaceFromTheStart) {
    struct Case {
        std::string_view text, needle;
        std::size_t from, found;
    };
    constexpr std::size_t none = std::string_view::npos;
    // An empty needle is found at `from` itself as long as that is no further than the end: 3
    // works in "abc", 4 does not.
    const Case cases[] = {
        {"Content-Type: x", "content-type", 0, 0},
        {"a DCIM b dcim", "DCIM", 0, 2},
        {"a DCIM b dcim", "DCIM", 3, 9},
        {"a DCIM b dcim", "DCIM", 10, none},
        {"aaab", "AAB", 0, 1},            // a false start one place before the match
        {"abc", "abcd", 0, none},
        {"abc", "", 0, 0},
        {"abc", "", 3, 3},
        {"abc", "", 4, none},
        {"abc", "c", 9, none},
        {"\xC3\x84X", "x", 0, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(findNoCase(c.text, c.needle, c.from), c.found) << c.text << " / " << c.needle;
}

TEST(AsciiHex, DigitValuesAndTheirNeighbours) {
    // The rows with -1 hold the bytes just outside each accepted range, such as '/' (47) and ':'
    // (58) around '0' to '9'.
    const std::pair<char, int> cases[] = {
        {'0', 0},   {'9', 9},   {'a', 10},  {'f', 15},  {'A', 10},  {'F', 15},
        {'/', -1},  {':', -1},  {'@', -1},  {'G', -1},  {'`', -1},  {'g', -1},
        {' ', -1},  {'\0', -1}, {'\xC3', -1},
    };
    // Printed as a number, because a NUL or a lone 0xC3 would be unreadable in the failure
    // message.
    for (const auto& [c, value] : cases) EXPECT_EQ(hexDigitValue(c), value) << int(c);
}

TEST(AsciiTrim, BlanksAndLineEnds) {
    struct Case {
        std::string_view text, blanks, line;
    };
    // trimBlanks takes off spaces and tabs, trimLine also CR and LF. In "\r\n value \r\n" the
    // outermost bytes are line ends, so trimBlanks stops at once and leaves even the inner spaces.
    const Case cases[] = {
        {"", "", ""},
        {" \t ", "", ""},
        {"\tkey = value  ", "key = value", "key = value"},
        {"value\r", "value\r", "value"},
        {"\r\n value \r\n", "\r\n value \r\n", "value"},
        {"a \t b", "a \t b", "a \t b"},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // no-break spaces are text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimBlanks(c.text), c.blanks) << '"' << c.text << '"';
        EXPECT_EQ(trimLine(c.text), c.line) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace platform::ascii
