/*
 * Drives the controls of a sample dialog without a renderer and compares the text, selection and
 * notifications that result. Calls on the dialog named user... play the part of input, while calls
 * on a Control play the program, and the two obey different rules. The dialog's log records
 * notifications as "id:event", in the order sent. The address parser is tested on its own, then
 * again through the field that relies on it.
 */
#include <gtest/gtest.h>

#include "ui/model/Ipv4Text.h"

#include "ui/model/testing/TestTemplates.h"
#include "ui/model/testing/FakeDesktop.h"
#include "ui/model/testing/RecordingDialog.h"

namespace ui::test {
namespace {

class ControlTest : public ::testing::Test {
protected:
    // Declared before the dialog, which is constructed with it and therefore has to be destroyed
    // first.
    ui::testing::FakeDesktop fake;
    RecordingDialog dialog{sampleDialog, fake};
    void SetUp() override { dialog.initialize(); }
};

// One edit: the text set by the program, what the user types after it, and the text expected. A
// limit of 0 means no limit.
struct TypingCase {
    const char* name;
    int id;
    std::size_t limit;
    const char* before;
    const char* typed;
    const char* after;
};

TEST_F(ControlTest, TypingFollowsTheEditRules) {
    // The characters after "a" take three bytes each, so a limit of 4 holds "a" and one of them (1
    // + 3), and the second is dropped whole. In the upper case row the two-byte letter stays as
    // typed: only ASCII letters are raised.
    const TypingCase cases[] = {
        {"plain", kName, 0, "", "abc", "abc"},
        {"limit in bytes", kName, 4, "", "abcdef", "abcd"},
        {"limit never splits a character", kName, 4, "", "a\xE6\x97\xA5\xE6\x9C\xAC", "a\xE6\x97\xA5"},
        {"full edit takes nothing", kName, 3, "xyz", "q", "xyz"},
        {"upper case", kUpper, 0, "", "Abc-\xC3\xA9", "ABC-\xC3\xA9"},
        {"read-only refuses", kReadOnly, 0, "fixed", "zz", "fixed"},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Control& edit = dialog.control(c.id);
        edit.setLimit(c.limit);
        edit.setText(c.before);
        // Puts the caret at the end, so that the typed text is appended.
        edit.setTextSelection(edit.text().size(), edit.text().size());
        const bool changed = dialog.userType(c.id, c.typed);
        EXPECT_EQ(edit.text(), c.after);
        EXPECT_EQ(changed, std::string(c.before) != c.after);
        // Holds although the cases share edits, because setText() clears the flag before each one.
        EXPECT_EQ(edit.modified(), changed);
    }
}

TEST_F(ControlTest, ProgramTextIgnoresTheLimitClearsModifiedAndNotifies) {
    Control& edit = dialog.control(kName);
    edit.setLimit(2);
    dialog.userType(kName, "ab");
    ASSERT_TRUE(edit.modified());
    // Forgets the notifications of the typing, leaving just those that setText() sends.
    dialog.clearLog();
    edit.setText("longer than two");
    EXPECT_EQ(edit.text(), "longer than two");
    EXPECT_FALSE(edit.modified());
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"10:update", "10:change"}));
}

TEST_F(ControlTest, ReplaceSelectionReplacesTheSelectedPartWithinTheLimit) {
    Control& edit = dialog.control(kName);
    edit.setText("C:/old/path");
    edit.setLimit(12);
    // The end is beyond the 11 bytes of the text and is cut back to them, so the whole text is
    // replaced. The first 12 bytes of the new path fit the limit, and the caret ends behind them.
    edit.setTextSelection(0, 99);
    EXPECT_TRUE(edit.replaceSelection("/home/user/pictures"));
    EXPECT_EQ(edit.text(), "/home/user/p");
    EXPECT_TRUE(edit.modified());
    EXPECT_EQ(edit.textSelection(), (TextRange{12, 12}));
}

TEST_F(ControlTest, KeystrokesInsertAtTheCaretAndPasteReplacesARange) {
    Control& edit = dialog.control(kName);
    edit.setText("held");
    // Equal ends make a bare caret, here between "he" and "ld"; after two typed letters it stands
    // at 4.
    dialog.userSelectText(kName, 2, 2);
    dialog.userType(kName, "XY");
    EXPECT_EQ(edit.text(), "heXYld");
    EXPECT_EQ(edit.textSelection(), (TextRange{4, 4}));
    dialog.userReplace(kName, {0, 2}, "");
    EXPECT_EQ(edit.text(), "XYld");
    EXPECT_TRUE(edit.password() == false && dialog.control(kSecret).password());
}

TEST_F(ControlTest, SortedListsInsertInOrderAndKeepTheSelectionOnItsItem) {
    Control& list = dialog.control(kList);
    // Letters beyond ASCII ("Ü" in UTF-8) sort by their bytes, after every ASCII letter, on
    // every machine whatever the signedness of its char.
    for (const char* name : {"\xC3\x9C" "ber", "delta", "Alpha", "charlie", "bravo"}) list.addItem(name);
    std::vector<std::string> texts;
    for (const ListItem& item : list.items()) texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta", "\xC3\x9C" "ber"}));
    // Selects "charlie" by index. "aardvark" goes in at the front and moves it to 3, deleting the
    // first item moves it back to 2, and deleting the item itself leaves no selection.
    list.select(2);
    list.addItem("aardvark");
    EXPECT_EQ(list.selectedItem()->text, "charlie");
    list.deleteItem(0);
    EXPECT_EQ(list.selectedItem()->text, "charlie");
    list.deleteItem(list.selection());
    EXPECT_EQ(list.selection(), -1);
    // Unsorted lists append.
    Control& quiet = dialog.control(kQuietList);
    quiet.addItem("z");
    quiet.addItem("a");
    EXPECT_EQ(quiet.items()[1].text, "a");
}

TEST_F(ControlTest, FindItemSearchesAfterAnItemAndWraps) {
    Control& list = dialog.control(kQuietList);
    for (const char* name : {"Apple", "banana", "apricot", "cherry"}) list.addItem(name);
    EXPECT_EQ(list.findItem("a"), 0);
    // The search starts after item 0 and ignores case, so it finds "apricot". Started after item
    // 2, it passes "cherry" and wraps round to "Apple".
    EXPECT_EQ(list.findItem("A", 0), 2);
    EXPECT_EQ(list.findItem("a", 2), 0);
    EXPECT_EQ(list.findItem("x"), -1);
    EXPECT_EQ(list.findExactItem("CHERRY"), 3);
}

TEST_F(ControlTest, AComboTakesTheSelectedItemIntoItsEditField) {
    Control& combo = dialog.control(kCombo);
    combo.addItem("first");
    combo.addItem("second");
    dialog.clearLog();
    EXPECT_TRUE(dialog.userSelectItem(kCombo, 1));
    EXPECT_EQ(combo.text(), "second");
    // The focus moves first: the name edit, which held it, loses it before the combo reports the
    // selection.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"10:killfocus", "42:setfocus", "42:selchange"}));
    EXPECT_TRUE(dialog.userType(kCombo, "!"));
    EXPECT_EQ(combo.text(), "!");  // the item's text was selected, so typing replaced it
    EXPECT_FALSE(dialog.userSelectItem(kDrop, 0));  // no such item
}

TEST(Ipv4Text, ReadsFourPartsOfAByteEach) {
    struct Case {
        const char* text;
        std::optional<Ipv4> address;
    };
    // A part takes at most three digits, which is why "0001" is refused although its value would
    // fit.
    const Case cases[] = {
        {"192.168.1.20", Ipv4{192, 168, 1, 20}},
        {"", Ipv4{}},                      // an empty field is 0.0.0.0
        {"10..0.1", Ipv4{10, 0, 0, 1}},    // a blank part is 0
        {"1.2", Ipv4{1, 2, 0, 0}},         // so are the parts not typed yet
        {"255.255.255.255", Ipv4{255, 255, 255, 255}},
        {"300.1.2.3", std::nullopt},
        {"256.1.1.1", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"0001.2.3.4", std::nullopt},
        {"a.b.c.d", std::nullopt},
        {"1.2.3.-4", std::nullopt},
        {" 1.2.3.4", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseIpv4(c.text), c.address) << c.text;
}

// Each case starts with `before`, the caret at `caret`, and types `typed` one character at a
// time (or pastes it whole); leaving the field completes it.
TEST_F(ControlTest, AnAddressFieldHoldsOnlyAnAddress) {
    struct Case {
        const char* name;
        const char* before;
        std::size_t caret;
        const char* typed;
        bool paste;
        const char* after;
        const char* left;
    };
    // Typing "300" keeps "30", since the last digit would make a part of 300; leaving the field
    // then appends the missing parts. In "1..3.4" the typed dot steps over the one already there,
    // and the 7 fills the blank part. A pasted address loses its surrounding white space and
    // replaces the whole field, not just the range at the caret.
    const Case cases[] = {
        {"typed address", "", 0, "192.168.1.20", false, "192.168.1.20", "192.168.1.20"},
        {"a part above 255 is refused", "", 0, "300", false, "30", "30.0.0.0"},
        {"a fourth digit is refused", "1", 1, "234", false, "123", "123.0.0.0"},
        {"letters are refused", "", 0, "1a.b2", false, "1.2", "1.2.0.0"},
        {"a fifth part is refused", "1.2.3.4", 7, ".", false, "1.2.3.4", "1.2.3.4"},
        {"a dot beside a dot moves on", "1..3.4", 1, ".7", false, "1.7.3.4", "1.7.3.4"},
        {"a pasted address fills the field", "10.0.0.1", 3, " 192.168.1.20\n", true, "192.168.1.20", "192.168.1.20"},
        {"a pasted non-address is refused", "10.0.0.1", 0, "999.1.1.1", true, "10.0.0.1", "10.0.0.1"},
        {"an empty field stays empty", "", 0, "", false, "", ""},
    };
    Control& field = dialog.control(kAddress);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field.setText(c.before);
        dialog.userFocus(kAddress);
        field.setTextSelection(c.caret, c.caret);
        if (c.paste) dialog.userReplace(kAddress, field.textSelection(), c.typed);
        else dialog.userType(kAddress, c.typed);
        EXPECT_EQ(field.text(), c.after);
        // Moving the focus elsewhere is what completes the address.
        dialog.userFocus(kName);
        EXPECT_EQ(field.text(), c.left);
    }
    EXPECT_FALSE(dialog.userSetText(kAddress, "300.1.2.3"));  // as an assistive technology would set it
}

}  // namespace
}  // namespace ui::test
