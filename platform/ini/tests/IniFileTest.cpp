/*
 * Pins down the parsing rules with one text that breaks or bends most of them, then number
 * conversion, then loading from disk. The lookups use a different letter case from the text in
 * several places, so case-blind matching is tested along the way.
 */
#include "platform/ini/IniFile.h"

#include <gtest/gtest.h>

#include "platform/testing/TestFiles.h"

namespace platform {
namespace {

TEST(IniFile, ReadsSectionsAndKeysByTheRulesOfSkinFiles) {
    const IniFile ini = IniFile::parse(
        "\xEF\xBB\xBF[SkinInfo]\r\n"
        "name = Blue Sky \r\n"
        ";xsize=99\r\n"
        "XSIZE=200\r\n"
        "xsize=300\r\n"
        "  [base]\n"
        "normal=back.bmp\n"
        "no equals sign\n"
        "[SKININFO]\n"
        "ysize=77\n"
        "[Save1]\n"
        "xpos=12px\n"
        "ypos=-4\n"
        "width=\n"
        "height=abc\n"
        "empty=\n");
    // nullopt means the key isn't there, while "" means it is there without a value; the two must
    // stay distinct.
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string_view> expected;
    };
    const Case cases[] = {
        {"skininfo", "Name", "Blue Sky"},  // case-insensitive, blanks trimmed, BOM dropped
        {"SkinInfo", "xsize", "200"},      // the first of equal keys wins, comments skipped
        {"SkinInfo", "ysize", std::nullopt},  // a repeated section is not read
        {"Base", "normal", "back.bmp"},
        {"Save1", "empty", ""},
        {"Save1", "missing", std::nullopt},
        {"Nowhere", "name", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.value(c.section, c.key), c.expected);
    }
    EXPECT_EQ(ini.integer("Save1", "xpos", 5), 12);
    EXPECT_EQ(ini.integer("Save1", "ypos", 5), -4);
    // "width=" is present but empty, so it reads as 0 and not as the fallback 5.
    EXPECT_EQ(ini.integer("Save1", "width", 5), 0);
    EXPECT_EQ(ini.integer("Save1", "height", 5), 0);
    EXPECT_EQ(ini.integer("Save1", "missing", 5), 5);
    EXPECT_EQ(ini.text("Base", "click", "NULL"), "NULL");
    // SkinInfo, base and Save1: the second SkinInfo header adds no section.
    ASSERT_EQ(ini.sections().size(), 3u);
}

TEST(IniFile, LeadingIntegers) {
    // Reading stops at the first character that is no digit, so "0x10" is 0. The last two cases
    // are held at the ends of int; the lower end is written as a subtraction because 2147483648
    // doesn't fit an int.
    const std::pair<std::string_view, int> cases[] = {
        {"42", 42}, {"+7", 7}, {"-0", 0}, {"3.5", 3}, {"0x10", 0}, {"", 0}, {"-", 0},
        {"99999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(leadingInteger(text), value) << text;
}

TEST(IniFile, LoadsFilesWithinTheSizeLimit) {
    testing::ScratchFolder folder;
    testing::writeText(folder / "a.ini", "[A]\nk=v\n");
    const auto ini = IniFile::load(folder / "a.ini");
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->value("a", "K"), "v");
    EXPECT_FALSE(IniFile::load(folder / "missing.ini"));
    // One byte over the limit. The content is a single comment line that parse would accept, so
    // only the size can make load fail.
    testing::writeText(folder / "long.ini", std::string(kMaxIniBytes + 1, ';'));
    EXPECT_FALSE(IniFile::load(folder / "long.ini"));
}

}  // namespace
}  // namespace platform
