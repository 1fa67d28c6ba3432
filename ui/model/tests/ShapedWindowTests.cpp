/*
 * Tests regions made of rectangles and the window that reports its changes to a view. One recorder
 * collects what the view is told and a small window class collects what the program's hooks are
 * told, so the two can be compared: a request from the program reaches the view, while a change
 * coming from the window system reaches the program alone.
 */
#include "ui/model/ShapedWindow.h"

#include <gtest/gtest.h>

#include "ui/model/testing/FakeDesktop.h"

namespace ui {
namespace {

TEST(Region, BoundsContainsAndTranslation) {
    // Rectangles are x, y, width, height: the first covers x 2 to 5 in row 3, the second x 0 to 9
    // in rows 4 and 5. Together they span x 0 to 9 and y 3 to 5.
    const Region region({{2, 3, 4, 1}, {0, 4, 10, 2}});
    EXPECT_EQ(region.bounds(), (PixelRect{0, 3, 10, 3}));
    EXPECT_TRUE(region.contains({2, 3}));
    EXPECT_FALSE(region.contains({6, 3}));  // right edges are outside
    // This point lies within the bounds but in neither rectangle.
    EXPECT_FALSE(region.contains({1, 3}));
    EXPECT_TRUE(region.contains({9, 5}));
    EXPECT_EQ(region.translated(-1, 2).bounds(), (PixelRect{-1, 5, 10, 3}));
    EXPECT_EQ(Region().bounds(), (PixelRect{0, 0, 0, 0}));
}

struct Recorder final : ShapedWindowView {
    std::vector<ShapedChange> changes;
    void windowChanged(ShapedChange change) override { changes.push_back(change); }
    void childChanged(ShapedChild&, ChildChange) override {}
};

class Window final : public ShapedWindow {
public:
    using ShapedWindow::ShapedWindow;
    int initializations = 0;
    std::vector<bool> shown;

private:
    void onInitialize() override { ++initializations; }
    void onShown(bool visible) override { shown.push_back(visible); }
};

TEST(ShapedWindow, StateChangesReachTheViewAndTheProgram) {
    testing::FakeDesktop desktop;
    Window window(desktop);
    Recorder view;
    window.setView(&view);
    window.initialize();
    // A second call must not run onInitialize() again.
    window.initialize();
    EXPECT_EQ(window.initializations, 1);

    window.setMinimized(true);
    window.bringToFront();  // restores and shows
    EXPECT_FALSE(window.minimized());
    EXPECT_TRUE(window.visible());
    window.userShown(false);  // the window system hid it: no request back to it
    EXPECT_EQ(window.shown, (std::vector<bool>{true, false}));
    // One Minimized comes from setMinimized(), the second from bringToFront() restoring the
    // window, followed by its showing and raising. The userShown() call adds nothing.
    EXPECT_EQ(view.changes, (std::vector<ShapedChange>{ShapedChange::Minimized, ShapedChange::Minimized,
                                                       ShapedChange::Visibility, ShapedChange::Foreground}));

    EXPECT_FALSE(window.placed());
    window.placedAt(40, 50);
    EXPECT_TRUE(window.placed());
    EXPECT_EQ(window.geometry().x, 40);

    view.changes.clear();
    {
        ShapedWindow::WaitCursor outer(window);
        ShapedWindow::WaitCursor inner(window);
        EXPECT_TRUE(window.waitCursor());
    }
    EXPECT_FALSE(window.waitCursor());
    // Nested wait cursors report twice, not four times: when the outer one starts and when it
    // ends.
    EXPECT_EQ(view.changes, (std::vector<ShapedChange>{ShapedChange::Cursor, ShapedChange::Cursor}));

    window.userClose();  // by default the window ends
    EXPECT_TRUE(window.ended());
}

}  // namespace
}  // namespace ui
