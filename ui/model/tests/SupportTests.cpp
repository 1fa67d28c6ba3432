/*
 * Checks the helpers that need no window: conversion of dialog units, cutting of UTF-8 text, file
 * filter strings and menu lookup. The expected numbers are worked out by hand from the inputs, so
 * a change in rounding shows up at once.
 */
#include <gtest/gtest.h>

#include "platform/resources/Templates.h"
#include "ui/model/DialogUnits.h"
#include "ui/model/FileFilter.h"
#include "ui/model/Menu.h"
#include "ui/model/TextRules.h"

namespace ui {
namespace {

TEST(DialogUnits, ConvertAsTheTemplatesHomePlatform) {
    // 8-point dialog font at 96 dpi: 6 x 13 pixels per base unit pair.
    const BaseUnits base{6, 13};
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height: 276 * 6 / 4 = 414, 213 * 13 / 8 = 346.1, 50 * 6 / 4 = 75 and 14 * 13 / 8 = 22.75,
    // rounded to 23.
    EXPECT_EQ(toPixels(base, 276, 213, 50, 14), (PixelRect{414, 346, 75, 23}));
    EXPECT_EQ(unitsToPixelsX(base, 1), 2);  // 1.5 rounds up
    EXPECT_EQ(unitsToPixelsY(base, 3), 5);  // 4.875
    // -4.5 rounds away from zero.
    EXPECT_EQ(unitsToPixelsX(base, -3), -5);
    // The argument is the width of 52 letters: 300 / 52.
    EXPECT_EQ(averageCharWidth(300), 6);  // 5.77
    EXPECT_EQ(averageCharWidth(285), 5);  // 5.48
}

TEST(TextRules, FitNeverCutsACharacter) {
    const std::string text = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";  // 1 + 2 + 3 + 4 bytes
    // Indexed by the limit: at 2 the two-byte character does not fit after "a", so 1 byte stays;
    // at 3 it does. Beyond 10 the whole text fits.
    const std::size_t expected[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 10};
    for (std::size_t limit = 0; limit < std::size(expected); ++limit)
        EXPECT_EQ(fitUtf8(text, limit).size(), expected[limit]) << "limit " << limit;
    EXPECT_EQ(fitUtf8("\x80\x80\x80", 2).size(), 2u);  // stray bytes are characters of their own
}

TEST(FileFilter, ParsesDescriptionPatternPairs) {
    const auto filters = parseFileFilter("Images (*.jpg;*.bmp)|*.jpg;*.bmp|All Files (*.*)|*.*||");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].description, "Images (*.jpg;*.bmp)");
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.jpg", "*.bmp"}));
    EXPECT_EQ(filters[1].patterns, std::vector<std::string>{"*.*"});
    EXPECT_TRUE(parseFileFilter("").empty());
    // A description without a pattern gives no filter.
    EXPECT_TRUE(parseFileFilter("dangling|").empty());
}

TEST(Menu, FindsCommandsAtAnyDepth) {
    using platform::MenuItem;
    using platform::MenuItemKind;
    // Static, because a constant expression may point only to objects of static storage.
    static constexpr MenuItem inner[] = {{MenuItemKind::Command, 40, "&Deep", {}}};
    static constexpr MenuItem popup[] = {{MenuItemKind::Command, 30, "&Open", {}},
                                         {MenuItemKind::Separator, 0, "", {}},
                                         {MenuItemKind::Popup, 0, "&More", inner}};
    static constexpr MenuItem bar[] = {{MenuItemKind::Popup, 0, "&File", popup}};
    Menu menu(platform::MenuTemplate{500, bar});
    ASSERT_NE(menu.find(40), nullptr);
    EXPECT_EQ(menu.find(40)->text, "&Deep");
    // find() gives the menu's own entry, so the change is seen through subMenu() too.
    menu.find(30)->enabled = false;
    EXPECT_FALSE(menu.subMenu(0).find(30)->enabled);
    EXPECT_EQ(menu.find(99), nullptr);
}

}  // namespace
}  // namespace ui
