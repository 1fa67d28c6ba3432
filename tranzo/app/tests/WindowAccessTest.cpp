// The main window as a keyboard user and an assistive technology reach it (offscreen): the
// interfaces checked here are the ones Qt's bridge serves on the accessibility bus.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "platform/reactor/Reactor.h"
#include "platform/testing/TestFiles.h"
#include "tranzo/ui/TranzoDlg.h"
#include "tranzo/ui/TranzoIds.h"
#include "ui/qt/QtDesktop.h"
#include "ui/qt/ShapedWindowWidget.h"
#include "ui/qt/tests/TestApplication.h"

namespace tranzo {
namespace {

struct FakeScreen final : ui::ScreenInfo {
    std::optional<ui::ScreenMetrics> primaryScreen() const override { return ui::ScreenMetrics{800, 600, 24}; }
};

QString nameOf(QWidget* widget) {
    QAccessibleInterface* a = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return a ? a->text(QAccessible::Name) : QString();
}

void key(int which, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_TRUE(target);
    QKeyEvent press(QEvent::KeyPress, which, modifiers);
    QApplication::sendEvent(target, &press);
}

// Waits for a popup menu to open, then hands it over; the menu must be closed by `use`.
void whenMenuOpens(std::function<void(QMenu&)> use) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, use] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            poll->stop();
            poll->deleteLater();
            use(*menu);
        }
    });
    poll->start(10);
}

// Runs the event loop until `done` or a generous time-out.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class WindowAccess : public ::testing::Test {
protected:
    std::unique_ptr<TranzoDlg> open() {
        auto dlg = std::make_unique<TranzoDlg>(
            TranzoDlgContext{resources, screen, store, program.path(), "0.1.0", [this] { return camera; }},
            qtDesktop.desktop());
        dlg->initialize();
        return dlg;
    }

    QApplication& app = ui::qt::test::testApplication("tranzo_window_tests");  // before the desktop
    platform::testing::ScratchFolder program;
    FakeScreen screen;
    SettingsStore store{program.path(), program / "Pictures"};
    const platform::Resources& resources = platform::Resources::forProgram();
    ui::qt::Images images{&resources};
    platform::Reactor reactor;
    ui::qt::QtDesktop qtDesktop{&resources, reactor};
    bool camera = true;
};

TEST_F(WindowAccess, TabEnterAndTheMenuActionReachEveryCommand) {
    const auto dlg = open();
    ui::qt::ShapedWindowWidget widget(*dlg, images);
    dlg->bringToFront();
    QApplication::setActiveWindow(&widget);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &widget; }));

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&widget);
    EXPECT_EQ(window->role(), QAccessible::Window);  // a frame on the accessibility bus
    EXPECT_EQ(window->text(QAccessible::Name), "VEXLO Tranzo");

    // The first button has the focus; Tab and Shift+Tab go through the buttons in the order
    // they are seen, and round.
    QStringList forward{nameOf(QApplication::focusWidget())}, backward;
    for (int i = 0; i < 5; ++i) {
        key(Qt::Key_Tab);
        forward << nameOf(QApplication::focusWidget());
    }
    EXPECT_EQ(forward.join('|'), "Menu|Save|Application|Minimize|Camera connected|Menu");
    for (int i = 0; i < 2; ++i) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        backward << nameOf(QApplication::focusWidget());
    }
    EXPECT_EQ(backward.join('|'), "Camera connected|Minimize");

    // The focused button shows a ring inside its outline.
    QWidget* minimize = widget.childWidget(ids::kMinimizeButton);
    ASSERT_EQ(QApplication::focusWidget(), minimize);
    const QImage ringed = minimize->grab().toImage();
    if (const char* folder = std::getenv("PINOVA_SHOT_DIR"); folder && *folder)
        widget.grab().save(QString::fromStdString(std::string(folder) + "/focus-ring.png"));
    minimize->clearFocus();
    const QImage plain = minimize->grab().toImage();
    EXPECT_NE(ringed, plain);
    minimize->setFocus();

    // Enter presses it: without a notification area the window is minimised.
    key(Qt::Key_Return);
    EXPECT_TRUE(dlg->minimized());
    dlg->bringToFront();

    // The Menu button's press action opens menu 105; it is in the window's tree, and its
    // entries are pressed the same way.
    QStringList entries;
    bool inTree = false;
    whenMenuOpens([&](QMenu& menu) {
        QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(&menu);
        inTree = window->indexOfChild(popup) >= 0 && popup->role() == QAccessible::PopupMenu;
        for (int i = 0; i < popup->childCount(); ++i) {
            QAccessibleInterface* item = popup->child(i);
            entries << item->text(QAccessible::Name);
            if (item->text(QAccessible::Name).contains("xit")) item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
    });
    QAccessibleInterface* menuButton = QAccessible::queryAccessibleInterface(widget.childWidget(ids::kMenuButton));
    ASSERT_TRUE(menuButton->actionInterface());
    menuButton->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitFor([&] { return dlg->ended(); }));  // Exit was chosen from the menu
    EXPECT_TRUE(inTree);
    EXPECT_EQ(entries.size(), 6) << entries.join('|').toStdString();
}

TEST_F(WindowAccess, TheIndicatorIsNamedAfterTheCamerasState) {
    camera = false;
    const auto dlg = open();
    ui::qt::ShapedWindowWidget widget(*dlg, images);
    EXPECT_EQ(nameOf(widget.childWidget(ids::kConnectButton)), "No camera connected");
    camera = true;
    dlg->devicesChanged();
    EXPECT_EQ(nameOf(widget.childWidget(ids::kConnectButton)), "Camera connected");
}

}  // namespace
}  // namespace tranzo
