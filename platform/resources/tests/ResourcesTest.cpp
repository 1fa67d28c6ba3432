// Lookup in the tables that pinova_resources() compiled from tests/res.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/resources/Resources.h"

namespace platform {
namespace {

// These tests read the compiled tables through Resources and compare them with values known from
// the source folder. fileBytes loads an image from that folder, so the image test follows the file
// when it changes; a file that cannot be opened gives an empty vector. Most tests name their
// language when they build Resources, which keeps them independent of the environment. The last
// one instead sets the locale variables first and then asks for the program's shared object.
std::vector<std::uint8_t> fileBytes(const std::string& name) {
    std::ifstream in(std::string(PINOVA_TEST_RES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// std::span has no ==, so the bytes are copied into a vector that gtest can compare and print.
std::vector<std::uint8_t> bytes(std::span<const std::uint8_t> span) {
    return {span.begin(), span.end()};
}

Resources english() {
    return Resources(programResourceBundle(), "en");
}

TEST(Resources, StringsKeepEscapesAndJoinedPieces) {
    const Resources en = english();
    EXPECT_EQ(en.string(101), "About Sample...");
    EXPECT_EQ(en.string(102), "Line one\nLine two\tafter a tab, \"quoted\", back\\slash\r\n");
    EXPECT_EQ(en.string(103), "Joined from two pieces");
    // The view is followed by a zero that its size does not count, so data() can be handed to code
    // that expects a C string.
    EXPECT_EQ(en.string(103).data()[en.string(103).size()], '\0');
    EXPECT_EQ(Resources(programResourceBundle(), "ja").string(101), "サンプルのバージョン情報...");
}

TEST(Resources, MissingIdsAnswerEmptyAndNull) {
    const Resources en = english();
    EXPECT_TRUE(en.string(9999).empty());
    // A missing string still has a non-null data(), pointing at a zero byte, so callers need no
    // null test. Dialogs and menus answer null instead.
    EXPECT_STREQ(en.string(9999).data(), "");
    EXPECT_TRUE(en.string(104).empty());
    EXPECT_EQ(en.dialog(9999), nullptr);
    EXPECT_EQ(en.menu(101), nullptr);  // a string id is no menu id
    // 201 is an icon and 162 a bitmap in these tables; asking for each as the other kind finds
    // nothing, as every kind has its own ids.
    EXPECT_TRUE(en.bitmap(201).empty());
    EXPECT_TRUE(en.icon(162).empty());
}

TEST(Resources, DialogTemplateInEachLanguage) {
    const DialogTemplate* en = english().dialog(102);
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(en->caption, "Sample");
    EXPECT_EQ(en->fontName, "Sans Serif");
    EXPECT_EQ(en->fontSize, 8u);
    EXPECT_EQ(en->cx, 276);
    EXPECT_EQ(en->cy, 213);
    EXPECT_EQ(en->style, 0x80CA0080u);  // DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
    EXPECT_EQ(en->menuId, 105u);
    EXPECT_EQ(en->controls.size(), 19u);
    EXPECT_EQ(en->controls.front().kind, ControlKind::GroupBox);  // template order is tab order

    // Size and font belong to the language's own template, not only the text: this dialog is 240
    // units wide where the English one has 276.
    const DialogTemplate* ja = Resources(programResourceBundle(), "ja").dialog(102);
    ASSERT_NE(ja, nullptr);
    EXPECT_EQ(ja->caption, "サンプル");
    EXPECT_EQ(ja->cx, 240);
    EXPECT_EQ(ja->controls.size(), 20u);  // unnamed labels may differ between languages
    ASSERT_NE(ja->control(1008), nullptr);
    EXPECT_EQ(ja->control(1008)->caption, "終了(&Q)");
    EXPECT_EQ(ja->control(4242), nullptr);
}

// The style words carry the numeric values of the platform the templates come from, with the
// kind's implied bits (WS_CHILD | WS_VISIBLE, type, tab stop) and NOT removing defaults.
TEST(Resources, ControlsCarryKindImageAndNumericStyles) {
    struct Case {
        int id;
        ControlKind kind;
        std::uint32_t style, exStyle;
        ImageKind image;
        unsigned imageId;
    };
    // The high digits hold the window bits and the low ones the type and its flags. For 1012,
    // 0x50000000 is WS_CHILD | WS_VISIBLE, 0x00030000 is WS_GROUP | WS_TABSTOP and 9 is
    // BS_AUTORADIOBUTTON. For 1009, 0x48010000 has WS_DISABLED (0x08000000) and lacks WS_VISIBLE
    // (0x10000000), which shows a default being removed.
    const Case cases[] = {
        {1012, ControlKind::AutoRadioButton, 0x50030009, 0, ImageKind::None, 0},
        {1013, ControlKind::RadioButton, 0x50000004, 0, ImageKind::None, 0},
        {1003, ControlKind::Edit, 0x508100A8, 0, ImageKind::None, 0},
        {1010, ControlKind::PushButton, 0x50010080, 0, ImageKind::Bitmap, 162},
        {1165, ControlKind::CheckBox, 0x50010002, 0, ImageKind::None, 0},
        {1126, ControlKind::AutoCheckBox, 0x50010003, 0, ImageKind::None, 0},
        {1105, ControlKind::DropDownList, 0x50210003, 0, ImageKind::None, 0},
        {1040, ControlKind::DropDownCombo, 0x50210042, 0, ImageKind::None, 0},
        {1006, ControlKind::ListBox, 0x50200100, 0, ImageKind::None, 0},
        {1151, ControlKind::IpAddress, 0x50010000, 0, ImageKind::None, 0},
        {1534, ControlKind::ProgressBar, 0x50000001, 0, ImageKind::None, 0},
        {1057, ControlKind::OwnerDrawn, 0x5000000D, 0, ImageKind::None, 0},
        {1058, ControlKind::ListView, 0x50010001, 0x200, ImageKind::None, 0},
        {1008, ControlKind::DefaultPushButton, 0x50010001, 0, ImageKind::None, 0},
        {1009, ControlKind::PushButton, 0x48010000, 0, ImageKind::None, 0},
    };
    const DialogTemplate* dialog = english().dialog(102);
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ControlTemplate* control = dialog->control(c.id);
        // A missing control ends the whole test, not just this case; the trace names the id.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->kind, c.kind);
        EXPECT_EQ(control->style, c.style);
        EXPECT_EQ(control->exStyle, c.exStyle);
        EXPECT_EQ(control->imageKind, c.image);
        EXPECT_EQ(control->imageId, c.imageId);
    }
    // The style ends in 0xA8, which holds both ES_PASSWORD (0x20) and ES_UPPERCASE (0x08);
    // ES_READONLY (0x800) is not in it.
    EXPECT_TRUE(dialog->control(1003)->hasStyle(ES_PASSWORD | ES_UPPERCASE));
    EXPECT_FALSE(dialog->control(1003)->hasStyle(ES_READONLY));

    // These two are reached by position, as an unnamed control has no id of its own to look up. A
    // control inserted before them in the English dialog moves both indexes.
    const ControlTemplate& icon = dialog->controls[13];
    EXPECT_EQ(icon.kind, ControlKind::Picture);
    EXPECT_EQ(icon.style, 0x50000003u);  // SS_ICON
    EXPECT_EQ(icon.imageId, 201u);
    EXPECT_EQ(dialog->controls[14].style, 0x50000010u);  // SS_ETCHEDHORZ
    EXPECT_EQ(dialog->controls[14].id, unnamedControl);
}

TEST(Resources, MenuTreeWithSeparatorsAndPopups) {
    const MenuTemplate* menu = Resources(programResourceBundle(), "de").menu(105);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 1u);
    const MenuItem& popup = menu->items[0];
    EXPECT_EQ(popup.kind, MenuItemKind::Popup);
    EXPECT_EQ(popup.text, "Menü");
    // The sizes are asserted before the items are indexed, so a shorter menu fails here instead of
    // reading past the end.
    ASSERT_EQ(popup.items.size(), 4u);
    EXPECT_EQ(popup.items[0].kind, MenuItemKind::Command);
    EXPECT_EQ(popup.items[0].command, 32773u);
    EXPECT_EQ(popup.items[0].text, "&Optionen...");
    EXPECT_EQ(popup.items[1].kind, MenuItemKind::Separator);
    // The third entry is a popup inside the popup; its command is found in its own items, not in
    // the outer list.
    ASSERT_EQ(popup.items[2].items.size(), 1u);
    EXPECT_EQ(popup.items[2].items[0].command, 32774u);
    EXPECT_EQ(popup.items[3].command, 32775u);
}

TEST(Resources, ImagesAreTheFilesBytesPerLanguage) {
    const Resources en = english();
    const Resources ja(programResourceBundle(), "ja");
    EXPECT_EQ(bytes(en.bitmap(162)), fileBytes("browse.bmp"));
    EXPECT_EQ(bytes(en.icon(201)), fileBytes("program.ico"));
    // The same id gives another file in each language, so the lookup must go by language as well
    // as by id.
    EXPECT_EQ(bytes(en.bitmap(30)), fileBytes("banner.bmp"));
    EXPECT_EQ(bytes(ja.bitmap(30)), fileBytes("banner-ja.bmp"));
}

TEST(Resources, UnservedLanguagesFallBackToEnglish) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // "de_AT.UTF-8" is served by "de", since no table carries its region. "ko_KR.UTF-8", "C" and
    // the empty locale match no table and get the base language, English.
    for (const Case& c : {Case{"ko_KR.UTF-8", "en"}, Case{"", "en"}, Case{"de_AT.UTF-8", "de"},
                          Case{"ja_JP", "ja"}, Case{"C", "en"}}) {
        SCOPED_TRACE(c.locale);
        const Resources resources(programResourceBundle(), c.locale);
        EXPECT_EQ(resources.language(), c.language);
        EXPECT_FALSE(resources.string(101).empty());
        EXPECT_NE(resources.dialog(100), nullptr);
    }
    // Checks the text itself: the English strings must be served, not only the name "en" reported.
    EXPECT_EQ(Resources(programResourceBundle(), "ko").string(101), "About Sample...");
}

TEST(Resources, ForProgramTakesTheUsersLanguage) {
    ::setenv("VEXLO_LANG", "ja_JP.UTF-8", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    const Resources& resources = Resources::forProgram();
    // LANG alone would give "de"; VEXLO_LANG comes before it.
    EXPECT_EQ(resources.language(), "ja");
    // Both calls must answer the same object, so a reference to it can be shared.
    EXPECT_EQ(&resources, &Resources::forProgram());
    const std::vector<std::string_view> tags(resources.languages().begin(), resources.languages().end());
    // Ascending by tag, the order in which the compiler sorts its language files.
    EXPECT_EQ(tags, (std::vector<std::string_view>{"de", "en", "ja"}));
}

}  // namespace
}  // namespace platform
