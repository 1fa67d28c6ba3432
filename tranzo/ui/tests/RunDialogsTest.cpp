/*
 * Checks what the user sees during a save: the connecting and progress dialogs, the message boxes
 * and the notice at the end. The fixture connects a `DownloadDisplay` to a fake desktop, a pump
 * that counts its calls and a clock the test controls, so no real window or waiting is involved.
 * Updates go in through the display, and the results are read from the dialogs' controls and the
 * desktop's lists of open dialogs and boxes. A cancel can arrive in the middle of an update,
 * because the pump runs a hook while it drains events.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "tranzo/ui/DownloadDisplay.h"
#include "ui/model/testing/FakeDesktop.h"

namespace tranzo {
namespace {

using ui::testing::FakeDesktop;

struct CountingPump final : EventPump {
    int drained = 0, painted = 0;
    void paintNow() override { ++painted; }
    // Runs inside `drain`, which lets a test act as a user who clicks while an update is being
    // processed.
    std::function<void()> during = [] {};
    void drain() override {
        ++drained;
        during();
    }
};

struct Window final : ui::ShapedWindow {
    using ShapedWindow::ShapedWindow;
};

// The members are built in the order they are declared, and `display` comes last because it takes
// references to the ones above it.
class RunDialogsTest : public ::testing::Test {
protected:
    const platform::Resources& resources = platform::Resources::forProgram();
    FakeDesktop desktop;
    Window window{desktop.desktop()};
    CountingPump pump;
    // A second passes between two updates, unless the test holds the time.
    std::chrono::steady_clock::time_point time{};
    bool holdTime = false;
    DownloadDisplay display{resources, desktop.desktop(), window, pump, [this] {
                                // Each reading moves the clock on by one second, so successive
                                // updates count as far apart. With `holdTime` set, readings repeat
                                // the same instant.
                                if (!holdTime) time += std::chrono::seconds(1);
                                return time;
                            }};
};

TEST_F(RunDialogsTest, ProgressCountsThroughTheFilesUntilCancelled) {
    display.showConnecting();
    ASSERT_EQ(desktop.modeless.size(), 1u);
    EXPECT_EQ(desktop.modeless[0]->resource().id, ConnectingDlg::kTemplate);
    EXPECT_EQ(pump.painted, 1);  // drawn before the open holds the thread
    display.hideConnecting();
    display.showProgress();
    ProgressDlg& progress = *display.progress();
    // Before the first update the counter holds only the separator.
    EXPECT_EQ(progress.control(ProgressDlg::kCounter).text(), "/");

    struct Step {
        unsigned current, total;
        const char* counter;
        int position, high;
    };
    // The bar's upper end keeps just the low 16 bits of the total, while the text shows it in
    // full: 70000 - 65536 gives 4464 for the bar.
    for (const Step& s : {Step{0, 12, "0 / 12", 0, 12}, Step{12, 12, "12 / 12", 12, 12},
                          Step{3, 70000, "3 / 70000", 3, 70000 & 0xFFFF}}) {
        display.updateProgress(s.current, s.total);
        EXPECT_EQ(progress.control(ProgressDlg::kCounter).text(), s.counter);
        EXPECT_EQ(progress.control(ProgressDlg::kBar).progress(), s.position);
        EXPECT_EQ(progress.control(ProgressDlg::kBar).progressMax(), s.high);
    }

    // Cancel is pressed while the events run; later updates change nothing.
    pump.during = [&] { progress.userClick(ui::IDOK); };
    // The click lands while this update drains events, and the text stays at "3 / 70000". The
    // events must therefore run before the new count is written, and a cancel found there stops
    // the write.
    display.updateProgress(5, 12);
    EXPECT_TRUE(display.cancelled());
    EXPECT_EQ(progress.control(ProgressDlg::kCounter).text(), "3 / 70000");
    EXPECT_TRUE(desktop.modeless.empty());
    // The hook is emptied so that a later drain cannot click the closed dialog again.
    pump.during = [] {};
    display.updateProgress(6, 12);
    EXPECT_EQ(progress.control(ProgressDlg::kCounter).text(), "3 / 70000");
    display.closeProgress();
    // Closing the progress also clears the cancel, so it does not carry over to the next save.
    EXPECT_FALSE(display.cancelled());
}

TEST_F(RunDialogsTest, FilesFinishedFasterThanAFrameAreDrawnTogether) {
    display.showProgress();
    const ui::Control& counter = display.progress()->control(ProgressDlg::kCounter);
    display.updateProgress(0, 12);
    holdTime = true;
    // With the clock held, updates 1 to 3 fall in the same instant as far as the display can tell.
    // They must neither change the text nor drain events, so the drain count is taken beforehand.
    const int drained = pump.drained;
    for (unsigned current : {1u, 2u, 3u}) display.updateProgress(current, 12);
    EXPECT_EQ(counter.text(), "0 / 12");
    EXPECT_EQ(pump.drained, drained);
    display.updateProgress(12, 12);  // the last count always shows
    EXPECT_EQ(counter.text(), "12 / 12");
    holdTime = false;
    display.updateProgress(4, 20);
    EXPECT_EQ(counter.text(), "4 / 20");
    display.closeProgress();
}

// Escape is ignored so that a stray key cannot end a transfer; `cancel` is the way
// `TranzoDlg::requestClose` stops one.
TEST_F(RunDialogsTest, EscapeDoesNotCancelAndACancelFromOutsideDoes) {
    display.showProgress();
    display.progress()->userEscape();
    EXPECT_FALSE(display.cancelled());
    display.cancel();
    EXPECT_TRUE(display.cancelled());
}

TEST_F(RunDialogsTest, MessagesComeFromTheStringTableWithTheirIcons) {
    display.setWaitCursor(true);
    EXPECT_TRUE(window.waitCursor());
    // The path is inserted into the text from the string table, while the second message is passed
    // no path.
    display.message(kMsgFolderAccess, "/media/card");
    display.message(kMsgAlreadyImported, {});
    display.setWaitCursor(false);
    EXPECT_FALSE(window.waitCursor());
    ASSERT_EQ(desktop.messageBoxes.size(), 2u);
    EXPECT_EQ(desktop.messageBoxes[0].text,
              "Unable to access the folder /media/card. \n\nCheck that there is enough disk space and it is not "
              "protected.");
    EXPECT_EQ(desktop.messageBoxes[0].caption, "VEXLO Tranzo");
    EXPECT_EQ(desktop.messageBoxes[0].icon, ui::MessageIcon::Error);
    EXPECT_EQ(desktop.messageBoxes[1].icon, ui::MessageIcon::Exclamation);
}

TEST_F(RunDialogsTest, OneTransferNoticeAtATime) {
    TransferNotice notice(desktop.desktop());
    notice.closeIfOpen();  // not open: nothing happens
    const platform::DialogTemplate& resource = *resources.dialog(TransferNotice::kTemplate);
    notice.show(resource);
    // The second `show` must leave the open notice alone instead of stacking another one.
    notice.show(resource);
    ASSERT_EQ(desktop.modeless.size(), 1u);
    EXPECT_TRUE(notice.open());
    desktop.modeless[0]->userClick(ui::IDOK);
    EXPECT_FALSE(notice.open());
    EXPECT_TRUE(desktop.modeless.empty());
    // After the user has closed it, the same object can show the notice again.
    notice.show(resource);
    notice.closeIfOpen();
    EXPECT_TRUE(desktop.modeless.empty());
}

}  // namespace
}  // namespace tranzo
