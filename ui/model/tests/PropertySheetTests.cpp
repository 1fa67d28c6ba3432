/*
 * Tests a property sheet with three pages through the sheet's buttons and through input in the
 * pages themselves. The test page marks itself modified when its text changes and can be told to
 * refuse being left or applied, while counters show which calls the sheet made to it. Pages come
 * into being when first shown, and many expectations rest on that: a page not yet visited is
 * neither applied nor reset.
 */
#include <gtest/gtest.h>

#include "ui/model/PropertySheet.h"
#include "ui/model/testing/FakeDesktop.h"
#include "ui/model/testing/TestTemplates.h"

namespace ui::test {
namespace {

class Page : public PropertyPage {
public:
    using PropertyPage::PropertyPage;
    bool refuseLeave = false, refuseApply = false;
    int applied = 0, resets = 0;

protected:
    void onCommand(int id, Notification n) override {
        // The modified mark is what enables the sheet's Apply button.
        if (id == kName && n == Notification::TextChanged) setModified(true);
        PropertyPage::onCommand(id, n);
    }
    bool onKillActive() override { return !refuseLeave; }
    bool onApply() override {
        // A refusal returns before the counter, so `applied` counts the accepted calls.
        if (refuseApply) return false;
        ++applied;
        return PropertyPage::onApply();
    }
    void onReset() override { ++resets; }
};

class SheetTest : public ::testing::Test {
protected:
    ui::testing::FakeDesktop fake;
    // Declared before the sheet, which is given references to them, so the pages outlive it.
    Page first{sampleDialog, fake}, second{sampleDialog, fake}, third{sampleDialog, fake};
    PropertySheet sheet{"Settings", fake};
    void SetUp() override {
        // The order of adding gives the indexes: first is 0, second 1, third 2.
        for (Page* p : {&first, &second, &third}) sheet.addPage(*p);
        sheet.initialize();
    }
    bool applyEnabled() const { return sheet.control(ID_APPLY_NOW).enabled(); }
};

TEST_F(SheetTest, PagesAreCreatedWhenFirstShown) {
    EXPECT_EQ(sheet.activeIndex(), 0);
    EXPECT_TRUE(first.initialized());
    EXPECT_FALSE(second.initialized());
    EXPECT_TRUE(sheet.userSelectPage(1));
    EXPECT_TRUE(second.initialized());
    EXPECT_FALSE(first.visible());
    EXPECT_TRUE(second.visible());
}

TEST_F(SheetTest, ButtonsTakeTheProgramsCaptionsAndKeepTheirBehaviour) {
    // The captions change but the ids stay, so the Cancel button still cancels below.
    sheet.setButtonTexts("OK", "キャンセル", "適用(&A)");
    EXPECT_EQ(sheet.control(IDCANCEL).text(), "キャンセル");
    EXPECT_EQ(sheet.control(ID_APPLY_NOW).text(), "適用(&A)");
    EXPECT_FALSE(applyEnabled());
    EXPECT_TRUE(sheet.userClick(IDCANCEL));
    EXPECT_EQ(sheet.result(), IDCANCEL);
}

TEST_F(SheetTest, ApplyFollowsTheModifiedPagesAndAppliesThem) {
    EXPECT_FALSE(applyEnabled());
    first.userType(kName, "x");
    EXPECT_TRUE(applyEnabled());
    EXPECT_TRUE(sheet.userClick(ID_APPLY_NOW));
    EXPECT_EQ(first.applied, 1);
    EXPECT_FALSE(applyEnabled());
    EXPECT_FALSE(sheet.ended());
}

TEST_F(SheetTest, APageThatRefusesToBeLeftStaysActive) {
    first.refuseLeave = true;
    EXPECT_FALSE(sheet.userSelectPage(2));
    EXPECT_EQ(sheet.activeIndex(), 0);
    // OK asks the active page for leave just as a change of tab does, so the refusal also keeps
    // the sheet open.
    sheet.userClick(IDOK);
    EXPECT_FALSE(sheet.ended());
}

TEST_F(SheetTest, OkAppliesEveryCreatedPageAndARefusalKeepsTheSheetOnThatPage) {
    sheet.userSelectPage(1);
    // Visiting page 1 created it; going back to page 0 makes sure that the later move to index 1
    // comes from the refusal.
    sheet.userSelectPage(0);
    second.refuseApply = true;
    // Page 1 refuses to be applied, so the sheet stays open and switches to it.
    first.userEnter();  // Enter in a page is the sheet's OK
    EXPECT_FALSE(sheet.ended());
    EXPECT_EQ(sheet.activeIndex(), 1);
    second.refuseApply = false;
    sheet.userClick(IDOK);
    EXPECT_TRUE(sheet.ended());
    EXPECT_EQ(sheet.result(), IDOK);
    EXPECT_EQ(second.applied, 1);
    EXPECT_EQ(third.applied, 0);  // never shown, never applied
}

TEST_F(SheetTest, CancelResetsTheCreatedPages) {
    first.userEscape();
    EXPECT_EQ(sheet.result(), IDCANCEL);
    EXPECT_EQ(first.resets, 1);
    // The second page was not shown, so cancelling does not reach it.
    EXPECT_EQ(second.resets, 0);
}

}  // namespace
}  // namespace ui::test
