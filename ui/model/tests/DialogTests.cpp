/*
 * Drives dialogs over a fake desktop with simulated user input and compares what the program side
 * sees: a log of "id:event" strings, control states, results and timer ticks. The fixture hands
 * over a dialog whose first tab stop has the focus and whose log is empty, so the first move to
 * another control shows up as "10:killfocus". The later tests run a child dialog and a message box
 * from inside a command handler, with their outcomes scripted on the fake, and follow modeless
 * dialogs and tray icons through what the fake records.
 */
#include <gtest/gtest.h>

#include "ui/model/testing/FakeDesktop.h"
#include "ui/model/testing/RecordingDialog.h"
#include "ui/model/testing/TestTemplates.h"

namespace ui::test {
namespace {

using Log = std::vector<std::string>;

class DialogTest : public ::testing::Test {
protected:
    // Declared before the dialog that is built on it, so it is also destroyed after it.
    ui::testing::FakeDesktop fake;
    RecordingDialog dialog{sampleDialog, fake};
    void SetUp() override {
        dialog.initialize();
        // Drops the "10:setfocus" that initialize() causes, so that a test's log holds just what
        // the test itself sets off.
        dialog.clearLog();
    }
};

TEST_F(DialogTest, InitialisationFocusesTheFirstTabStopAndTakesTheTemplateState) {
    // The fixture's log is already cleared, so a second dialog is needed to see what
    // initialisation sends.
    RecordingDialog fresh{sampleDialog, fake};
    fresh.initialize();
    EXPECT_EQ(fresh.focus(), kName);
    EXPECT_EQ(fresh.log, Log{"10:setfocus"});
    EXPECT_EQ(fresh.caption(), "Sample");
    EXPECT_EQ(fresh.control(kLabel).text(), "&Name:");
    EXPECT_EQ(fresh.control(kReadOnly).text(), "fixed");
    EXPECT_FALSE(fresh.control(kOff).enabled());
    EXPECT_TRUE(fresh.control(kGo).visible());
    EXPECT_EQ(fresh.defaultId(), IDOK);
}

TEST_F(DialogTest, AutomaticRadioButtonsCheckOnlyWithinTheirGroup) {
    dialog.userClick(kOtherRadio);
    dialog.userClick(kRadioA);
    dialog.userClick(kRadioC);
    EXPECT_FALSE(dialog.control(kRadioA).checked());
    EXPECT_TRUE(dialog.control(kRadioC).checked());
    EXPECT_TRUE(dialog.control(kOtherRadio).checked());  // another group
    EXPECT_EQ(dialog.checkedRadioButton(kRadioA, kRadioC), kRadioC);
    // A plain radio button leaves checking to the program.
    dialog.userClick(kPlainRadio);
    EXPECT_FALSE(dialog.control(kPlainRadio).checked());
    EXPECT_TRUE(dialog.control(kOtherRadio).checked());
    // The program moves the check from C to B within the range; unlike a click, this adds nothing
    // to the log compared below.
    dialog.checkRadioButton(kRadioA, kRadioC, kRadioB);
    EXPECT_EQ(dialog.checkedRadioButton(kRadioA, kRadioC), kRadioB);
    // The focus leaves the edit field once, at the first click. The radio buttons report their
    // clicks but no focus changes of their own.
    EXPECT_EQ(dialog.log, (Log{"10:killfocus", "23:clicked", "20:clicked", "22:clicked", "24:clicked"}));
}

TEST_F(DialogTest, DisabledOrHiddenControlsTakeNoInput) {
    EXPECT_FALSE(dialog.userClick(kOff));
    dialog.control(kCheck).setVisible(false);
    EXPECT_FALSE(dialog.userClick(kCheck));
    // The field holds the focus since SetUp(), yet typing into it is refused once it is disabled.
    dialog.control(kName).setEnabled(false);
    EXPECT_FALSE(dialog.userType(kName, "x"));
    EXPECT_FALSE(dialog.userClick(999));
    // Refused input must not move the focus either, or "10:killfocus" would stand here.
    EXPECT_TRUE(dialog.log.empty());
    dialog.control(kCheck).setVisible(true);
    EXPECT_TRUE(dialog.userClick(kCheck));
    EXPECT_TRUE(dialog.control(kCheck).checked());
    // A second click takes the check away again, without help from the program.
    dialog.userClick(kCheck);
    EXPECT_FALSE(dialog.control(kCheck).checked());
}

TEST_F(DialogTest, NotificationsFollowWhatTheUserDoes) {
    dialog.userType(kName, "ab");
    dialog.userClick(kGo);
    dialog.control(kList).addItem("one");
    dialog.control(kQuietList).addItem("one");
    dialog.userSelectItem(kList, 0);
    dialog.userDoubleClick(kList);
    dialog.userSelectItem(kQuietList, 0);  // no LBS_NOTIFY: nothing is sent
    dialog.userDoubleClick(kQuietList);
    // Two keystrokes give two pairs of update and change. The button reports its click but no
    // focus change, while the quiet list still reports gaining the focus, though neither its
    // selection nor its double click.
    EXPECT_EQ(dialog.log, (Log{"10:update", "10:change", "10:update", "10:change", "10:killfocus", "50:clicked",
                               "40:setfocus", "40:selchange", "40:double", "40:killfocus", "41:setfocus"}));
}

TEST_F(DialogTest, AfterEventRunsOncePerOutermostEvent) {
    const int before = dialog.afterEvents;
    dialog.userType(kName, "abc");  // three keystrokes, one call
    EXPECT_EQ(dialog.afterEvents, before + 1);
    dialog.control(kName).setText("x");  // program side, outside any event: its notifications count
    // Outside an event, setText() counts twice, once for update and once for change: 1 + 2 = 3.
    EXPECT_EQ(dialog.afterEvents, before + 3);
    // Inside deliver() the same two notifications belong to one outer event, so the count goes
    // from 3 to 4.
    dialog.deliver([&] { dialog.control(kName).setText("y"); });
    EXPECT_EQ(dialog.afterEvents, before + 4);
}

TEST_F(DialogTest, EnterPressesTheFocusedOrTheDefaultButtonUnlessTheControlTakesIt) {
    // A focused push button takes Enter itself, so the default button is not pressed and the
    // dialog stays open.
    dialog.userFocus(kGo);
    dialog.userEnter();
    EXPECT_EQ(dialog.log.back(), "50:clicked");
    EXPECT_FALSE(dialog.ended());

    dialog.userFocus(kList);
    // With this set the program handles Enter in the list, which is logged as "40:enter"; with it
    // cleared, Enter goes on to the default button and ends the dialog with IDOK.
    dialog.takeEnterIn = true;
    dialog.userEnter();
    EXPECT_EQ(dialog.log.back(), "40:enter");
    EXPECT_FALSE(dialog.ended());

    dialog.takeEnterIn = false;
    dialog.userEnter();
    EXPECT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.result(), IDOK);
}

TEST_F(DialogTest, EscapeAndTheCloseBoxCancel) {
    dialog.userEscape();
    EXPECT_EQ(dialog.result(), IDCANCEL);
    // The first dialog has already ended, so the close box needs one that is still running.
    RecordingDialog other{sampleDialog, fake};
    other.initialize();
    other.userClose();
    EXPECT_TRUE(other.ended());
    EXPECT_EQ(other.result(), IDCANCEL);
    EXPECT_FALSE(other.userClick(kGo));  // an ended dialog takes nothing
}

TEST_F(DialogTest, CharactersInAListMoveTheSelectionToTheNextMatch) {
    Control& list = dialog.control(kList);
    // Sorting ignores case and gives alpha, beta, bingo, Bravo. From no selection "b" finds beta,
    // "B" moves on to bingo, and "z" matches nothing and leaves the selection alone.
    for (const char* name : {"beta", "Bravo", "alpha", "bingo"}) list.addItem(name);  // sorted
    dialog.userCharacter(kList, "b");
    EXPECT_EQ(list.selectedItem()->text, "beta");
    dialog.userCharacter(kList, "B");
    EXPECT_EQ(list.selectedItem()->text, "bingo");
    dialog.userCharacter(kList, "z");
    EXPECT_EQ(list.selectedItem()->text, "bingo");
}

TEST_F(DialogTest, TimersFireUntilKilledAndStopWithTheDialog) {
    dialog.setTimer(7, std::chrono::milliseconds(100));
    dialog.setTimer(8, std::chrono::milliseconds(250));
    fake.advance(std::chrono::milliseconds(300));
    // Timer 7 is due at 100, 200 and 300 ms and timer 8 at 250 ms, which gives this order.
    EXPECT_EQ(dialog.timerTicks, (std::vector<unsigned>{7, 7, 8, 7}));
    dialog.killTimer(7);
    fake.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(dialog.timerTicks.back(), 8u);
    // Between 300 and 550 ms timer 8 fires once more, at 500 ms, while the killed timer 7 adds
    // nothing: 4 + 1 = 5.
    EXPECT_EQ(dialog.timerTicks.size(), 5u);
    // Timer 8 is still running here, so destroy() itself has to stop it.
    dialog.destroy();
    EXPECT_EQ(fake.runningTimers(), 0u);
}

// Runs a child dialog and then a message box from inside its own click handler, and keeps both
// outcomes for the test to read after the click returns.
class AskingDialog : public RecordingDialog {
public:
    using RecordingDialog::RecordingDialog;
    int childResult = 0;
    std::string childText;
    int answer = 0;

protected:
    void onCommand(int id, Notification n) override {
        if (id == kGo && n == Notification::Clicked) {
            // The child shares the parent's desktop, so its modal run finds the script registered
            // on the same fake.
            RecordingDialog child{sampleDialog, desktop()};
            childResult = child.doModal();
            // The child object outlives its modal run, so its controls can still be read after
            // doModal() returns.
            childText = child.control(kName).text();
            answer = messageBox("Sure?", "Sample", MessageIcon::Question, MessageButtons::YesNo);
            return;
        }
        RecordingDialog::onCommand(id, n);
    }
};

TEST(DialogModal, NestedDialogsAndMessageBoxesRunThroughTheDesktop) {
    ui::testing::FakeDesktop fake;
    AskingDialog dialog{sampleDialog, fake};
    dialog.initialize();
    // The script stands in for the user while doModal() runs and serves one run; the second click
    // below finds none left. The queued answer is used up in the same way.
    fake.onModal(sampleDialog.id, [](Dialog& child) {
        child.userType(kName, "typed");
        child.userClick(IDOK);
    });
    fake.answers.push_back(IDNO);
    dialog.userClick(kGo);
    EXPECT_EQ(dialog.childResult, IDOK);
    EXPECT_EQ(dialog.childText, "typed");
    EXPECT_EQ(dialog.answer, IDNO);
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.messageBoxes[0].icon, MessageIcon::Question);
    // Without a script the child is cancelled; without an answer the first button is taken.
    dialog.userClick(kGo);
    EXPECT_EQ(dialog.childResult, IDCANCEL);
    EXPECT_EQ(dialog.answer, IDYES);
}

TEST(DialogModeless, AModelessDialogStaysUntilDestroyed) {
    ui::testing::FakeDesktop fake;
    {
        // The inner block ends the dialog's life before the last check, which shows that
        // destruction takes it off the fake's modeless list.
        RecordingDialog dialog{sampleDialog, fake};
        dialog.createModeless();
        ASSERT_EQ(fake.modeless.size(), 1u);
        EXPECT_TRUE(dialog.visible());
        dialog.show(false);
        EXPECT_FALSE(dialog.visible());
        // Asked to come to the front, a hidden dialog is shown as well.
        dialog.bringToFront();
        EXPECT_TRUE(dialog.visible());
        EXPECT_EQ(dialog.foregroundRequests(), 1u);
    }
    EXPECT_TRUE(fake.modeless.empty());
}

TEST(DialogTray, TrayEventsReachTheRegisteredCallback) {
    ui::testing::FakeDesktop fake;
    std::vector<TrayEventKind> seen;
    EXPECT_TRUE(fake.desktop().tray.add(TrayIcon{5, 201, "tip", {}}, [&](TrayEvent e) { seen.push_back(e.kind); }));
    EXPECT_TRUE(fake.clickTray(5, TrayEventKind::LeftButtonDown));
    fake.desktop().tray.remove(5);
    // With the icon removed the click finds no callback, so the list of seen events keeps its
    // single entry.
    EXPECT_FALSE(fake.clickTray(5, TrayEventKind::LeftButtonDown));
    EXPECT_EQ(seen, std::vector<TrayEventKind>{TrayEventKind::LeftButtonDown});
    fake.trayAvailable = false;
    EXPECT_FALSE(fake.desktop().tray.add(TrayIcon{6, 201, "tip", {}}, [](TrayEvent) {}));
}

}  // namespace
}  // namespace ui::test
