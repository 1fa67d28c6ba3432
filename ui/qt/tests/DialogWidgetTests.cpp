/*
 * Drives real Qt widgets and the model behind them, and checks that the two follow each other.
 * Many tests build a DialogWidget over a model, initialise the model, act on one side with keys,
 * clicks, accessibility calls or setters, and read the result on the other, often from the
 * dialog's log of "id:event" entries. Tests that run a modal dialog or a message box through the
 * desktop block in its loop, so they queue their input with a zero timer first. One test runs the
 * reactor under Qt's loop, and the last checks the text of file filters alone.
 */
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/model/PropertySheet.h"
#include "ui/model/testing/RecordingDialog.h"
#include "ui/model/testing/TestTemplates.h"
#include "ui/qt/DialogFont.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/QtDesktop.h"
#include "ui/qt/tests/TestApplication.h"


// The font library keeps caches for the life of the process; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace ui::qt {
namespace {

using namespace ui::test;

// Members are built in the order written and destroyed in reverse: the desktop refers to the
// reactor and the dialog to the desktop, so a new member belongs after whatever it refers to.
// Windows that tests hold as locals are gone before any of these.
class DialogWidgetTest : public ::testing::Test {
protected:
    QApplication& app = ui::qt::test::testApplication("ui_qt_tests");  // before any widget or notifier
    platform::Reactor reactor;
    QtDesktop desktop{nullptr, reactor};
    RecordingDialog dialog{sampleDialog, desktop.desktop()};
    Images images{nullptr};

    template <typename W>
    W* widget(DialogWidget& window, int id) {
        // The cast checks the widget's class as well as its presence: a control shown as another
        // kind gives nullptr and fails with its id.
        W* w = qobject_cast<W*>(window.widgetFor(id));
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
};

TEST_F(DialogWidgetTest, ControlsSitAtTheirTemplatePlacesInPixels) {
    DialogWidget window(dialog, images);
    dialog.initialize();
    // The expected places are worked out from the template with the dialog's own font, so they
    // hold whatever font the machine supplies.
    const BaseUnits base = baseUnits(dialogFont(sampleDialog));
    for (int id : {int(kName), int(kGo), int(kList), int(kRadioB), IDOK}) {
        const ControlTemplate& c = *sampleDialog.control(id);
        const PixelRect r = toPixels(base, c.x, c.y, c.cx, c.cy);
        EXPECT_EQ(window.widgetFor(id)->geometry(), QRect(r.x, r.y, r.width, r.height)) << "control " << id;
    }
    // Without a menu bar the window is exactly as large as the template's area.
    const PixelRect all = toPixels(base, 0, 0, sampleDialog.cx, sampleDialog.cy);
    EXPECT_EQ(window.size(), QSize(all.width, all.height));
    EXPECT_EQ(window.windowTitle(), "Sample");
    EXPECT_FALSE(window.widgetFor(kOff)->isEnabled());
    // The mnemonic mark stays in the widget's text, where Qt reads it to underline the letter.
    EXPECT_EQ(widget<QPushButton>(window, kGo)->text(), "&Go");
}

TEST_F(DialogWidgetTest, WidgetInputReachesTheModelWithItsRules) {
    DialogWidget window(dialog, images);
    dialog.initialize();
    window.show();
    // Seven letters are typed against a limit of five, so "fg" must be missing from the model and
    // the widget alike.
    dialog.control(kName).setLimit(5);
    QTest::keyClicks(widget<QLineEdit>(window, kName), "abcdefg");
    EXPECT_EQ(dialog.control(kName).text(), "abcde");
    EXPECT_EQ(widget<QLineEdit>(window, kName)->text(), "abcde");
    EXPECT_TRUE(dialog.control(kName).modified());

    // The widget must show the capitals too, not just the letters as typed.
    QTest::keyClicks(widget<QLineEdit>(window, kUpper), "mixed");
    EXPECT_EQ(widget<QLineEdit>(window, kUpper)->text(), "MIXED");

    // Earlier typing has filled the log; clearing it ties the last entry to this click.
    dialog.clearLog();
    QTest::mouseClick(widget<QPushButton>(window, kGo), Qt::LeftButton);
    EXPECT_EQ(dialog.log.back(), "50:clicked");

    // Two clicks in one group: C must end up checked and B cleared again, in the widgets as well
    // as in the model.
    QTest::mouseClick(widget<QRadioButton>(window, kRadioB), Qt::LeftButton);
    QTest::mouseClick(widget<QRadioButton>(window, kRadioC), Qt::LeftButton);
    EXPECT_TRUE(dialog.control(kRadioC).checked());
    EXPECT_FALSE(widget<QRadioButton>(window, kRadioB)->isChecked());
    EXPECT_TRUE(widget<QRadioButton>(window, kRadioC)->isChecked());

    QTest::mouseClick(widget<QRadioButton>(window, kPlainRadio), Qt::LeftButton);
    EXPECT_FALSE(widget<QRadioButton>(window, kPlainRadio)->isChecked());  // the program checks it

    QTest::mouseClick(widget<QCheckBox>(window, kCheck), Qt::LeftButton);
    EXPECT_TRUE(dialog.control(kCheck).checked());
}

TEST_F(DialogWidgetTest, ScreenReadersGetTheTrueRoleAndANameForEveryField) {
    DialogWidget window(dialog, images);
    dialog.initialize();
    auto accessible = [&](int id) { return QAccessible::queryAccessibleInterface(window.widgetFor(id)); };
    // One radio button from a group and one that the program checks itself: both must keep the
    // radio role and be checkable.
    for (int id : {kRadioA, kPlainRadio}) {
        EXPECT_EQ(accessible(id)->role(), QAccessible::RadioButton) << id;
        EXPECT_TRUE(accessible(id)->state().checkable);
    }
    EXPECT_EQ(accessible(kRadioA)->text(QAccessible::Name), "A");
    EXPECT_EQ(accessible(kCheck)->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible(kName)->text(QAccessible::Name), "Name:");   // its label
    EXPECT_EQ(accessible(kList)->text(QAccessible::Name), "Check");   // the caption before it
    // A click doesn't check this button, so the model does it here, and the accessible state must
    // follow.
    dialog.control(kPlainRadio).setChecked(true);
    EXPECT_TRUE(accessible(kPlainRadio)->state().checked);
    // The press action has to arrive as a click would, which the log shows as the button's id, 24,
    // with "clicked".
    accessible(kPlainRadio)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(dialog.log.back(), "24:clicked");
}

// The direction from model to widget: each setter is called after the window exists, and the
// widget is read without running the event loop, so the change must show at once.
TEST_F(DialogWidgetTest, ModelChangesShowInTheWidgets) {
    DialogWidget window(dialog, images);
    dialog.initialize();
    dialog.control(kName).setText("from the program");
    dialog.control(kGo).setEnabled(false);
    dialog.control(kCheck).setChecked(true);
    dialog.control(kLabel).setText("Other:");
    Control& list = dialog.control(kList);
    // The list sorts its items: "alpha" is added second but lands in row 0, so select(1) picks
    // "beta".
    list.addItem("beta");
    list.addItem("alpha");
    list.select(1);
    dialog.setCaption("Renamed");
    EXPECT_EQ(widget<QLineEdit>(window, kName)->text(), "from the program");
    EXPECT_FALSE(window.widgetFor(kGo)->isEnabled());
    EXPECT_TRUE(widget<QCheckBox>(window, kCheck)->isChecked());
    EXPECT_EQ(widget<QLabel>(window, kLabel)->text(), "Other:");
    auto* listWidget = widget<QListWidget>(window, kList);
    // An ASSERT, because item(0) below would be null in an empty list.
    ASSERT_EQ(listWidget->count(), 2);
    EXPECT_EQ(listWidget->item(0)->text(), "alpha");
    EXPECT_EQ(listWidget->currentRow(), 1);
    EXPECT_EQ(window.windowTitle(), "Renamed");
}

TEST_F(DialogWidgetTest, ListSelectionAndDoubleClickReachTheModel) {
    DialogWidget window(dialog, images);
    dialog.initialize();
    window.show();
    Control& list = dialog.control(kList);
    // Sorted, the rows are "one", "three", "two", which is why row 2 is "two" below.
    for (const char* name : {"one", "two", "three"}) list.addItem(name);
    auto* listWidget = widget<QListWidget>(window, kList);
    dialog.clearLog();
    listWidget->setCurrentRow(2);  // as the user's click does
    EXPECT_EQ(list.selectedItem()->text, "two");
    // Typing O moves the selection from "two" to the item that starts with that letter, in row 0.
    QTest::keyClick(listWidget, Qt::Key_O);  // the list's own search, run by the model
    EXPECT_EQ(list.selectedItem()->text, "one");
    // The signal is emitted directly, so no mouse position over the row has to be worked out.
    emit listWidget->itemDoubleClicked(listWidget->item(0));
    EXPECT_EQ(dialog.log.back(), std::to_string(kList) + ":double");
}

TEST_F(DialogWidgetTest, ARunModalDialogEndsWithTheButtonTheUserPressed) {
    // doModal() doesn't return until the dialog ends, so the input is queued first and runs inside
    // the dialog's own loop, where its window can be found.
    QTimer::singleShot(0, [&] {
        DialogWidget* window = desktop.widgetOf(dialog);
        ASSERT_NE(window, nullptr);
        QTest::keyClicks(qobject_cast<QLineEdit*>(window->widgetFor(kName)), "typed");
        QTest::mouseClick(qobject_cast<QPushButton*>(window->widgetFor(IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.doModal(), IDOK);
    // The text is read after the window has gone: the model keeps it, while the desktop no longer
    // has a widget for the dialog.
    EXPECT_EQ(dialog.control(kName).text(), "typed");
    EXPECT_EQ(desktop.widgetOf(dialog), nullptr);
}

// A modeless dialog that ends from its own button and is deleted at once: its window goes
// later, and never reaches back into the deleted model.
TEST_F(DialogWidgetTest, AModelessDialogMayBeDeletedAsSoonAsItIsDestroyed) {
    // Held by pointer, so that the model can be freed while its window still waits to be deleted.
    auto modeless = std::make_unique<RecordingDialog>(sampleDialog, desktop.desktop());
    modeless->createModeless();
    DialogWidget* window = desktop.widgetOf(*modeless);
    ASSERT_NE(window, nullptr);
    QTest::keyClicks(qobject_cast<QLineEdit*>(window->widgetFor(kName)), "x");
    modeless->destroy();
    modeless.reset();
    // Deferred deletes aren't run by processEvents() when no event loop is active, so they are
    // sent by hand. No expectation follows: a window that reached back into the freed dialog would
    // show up as a crash or a sanitizer report.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST_F(DialogWidgetTest, AnOpenMessageBoxEndsWhenTheProgramIsAskedToEnd) {
    // show() blocks in the box's loop, so the request to close is queued ahead of it. The box has
    // just an OK button, yet being closed by the program counts as IDCANCEL.
    QTimer::singleShot(0, [&] { desktop.closeOpen(); });
    EXPECT_EQ(desktop.show(MessageBoxRequest{"text", "caption", MessageIcon::Error, MessageButtons::Ok}), IDCANCEL);
}

// Nothing here steps the reactor: the posted function and the timer can run only if Qt's loop does
// it.
TEST_F(DialogWidgetTest, TheReactorRunsInsideTheQtLoop) {
    bool posted = false;
    reactor.post([&] { posted = true; });
    dialog.setTimer(3, std::chrono::milliseconds(5));
    QElapsedTimer waited;
    waited.start();
    // The loop ends as soon as both have happened. The two-second bound turns a reactor that never
    // runs into failed expectations instead of a hang.
    while (!(posted && !dialog.timerTicks.empty()) && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(posted);
    EXPECT_FALSE(dialog.timerTicks.empty());
}

// Adding a menu bar to an open window must push the controls down and make the window taller by
// the same amount, leaving the client area its size.
TEST_F(DialogWidgetTest, AMenuBarSitsAboveTheClientAreaAndShowsTheEntriesAsTheyAreWhenOpened) {
    using platform::MenuItemKind;
    DialogWidget window(dialog, images);
    dialog.initialize();
    // Position and height are taken before the menu exists, to be compared with the same values
    // plus the bar's height.
    const QPoint nameAt = window.widgetFor(kName)->mapTo(&window, QPoint(0, 0));
    const int heightBefore = window.height();
    Menu menu;
    menu.append(MenuEntry{MenuItemKind::Popup, 0, "&File", true, false,
                          {MenuEntry{MenuItemKind::Command, 101, "&Open", true, false, {}},
                           MenuEntry{MenuItemKind::Separator, 0, "", true, false, {}},
                           MenuEntry{MenuItemKind::Command, 102, "E&xit", true, false, {}}}});
    dialog.setMenuBar(menu);

    ASSERT_NE(window.menuBar(), nullptr);
    const int bar = window.menuBar()->height();
    EXPECT_GT(bar, 0);
    EXPECT_EQ(window.height(), heightBefore + bar);
    EXPECT_EQ(window.widgetFor(kName)->mapTo(&window, QPoint(0, 0)), nameAt + QPoint(0, bar));
    ASSERT_EQ(window.menuBar()->actions().size(), 1);
    EXPECT_EQ(window.menuBar()->actions()[0]->text(), "&File");

    // The entry is changed in the model after the menu was built, and the window isn't told. The
    // popup must pick it up when it opens.
    dialog.menuBar()->find(102)->enabled = false;
    QMenu* file = window.menuBar()->actions()[0]->menu();
    // Emitting the signal stands for opening the menu, without a popup that would take over the
    // input.
    emit file->aboutToShow();
    ASSERT_EQ(file->actions().size(), 3);
    EXPECT_TRUE(file->actions()[1]->isSeparator());
    EXPECT_FALSE(file->actions()[2]->isEnabled());
    dialog.clearLog();
    // Comparing the whole log and not just its end shows that one choice gives one notification.
    file->actions()[0]->trigger();
    EXPECT_EQ(dialog.log, std::vector<std::string>{"101:clicked"});
}

// A dialog that paints its surface in a colour it is told, with a frame and a caption.
class PaintingDialog : public RecordingDialog {
public:
    using RecordingDialog::RecordingDialog;
    // Public, so that a test can change it between two paints.
    std::uint32_t colour = 0xFF0000;
    int paints = 0;

protected:
    void onPaint(int id, Painter& painter) override {
        // Controls other than the surface are left unpainted and uncounted.
        if (id != kSurface) return;
        ++paints;
        painter.fillRect({0, 0, painter.width(), painter.height()}, colour);
        // Drawn after the fill, which covers the same rectangle and would wipe the frame out.
        painter.frameRect({0, 0, painter.width(), painter.height()}, 0x000000);
        painter.drawText({0, 0, painter.width(), painter.height()}, "Preview", 0xFFFFFF, TextAlign::Center);
    }
};

TEST_F(DialogWidgetTest, AnOwnerDrawnSurfaceIsPaintedByTheModelAndAgainWhenInvalidated) {
    PaintingDialog painting{sampleDialog, desktop.desktop()};
    DialogWidget window(painting, images);
    painting.initialize();
    window.show();
    QWidget* surface = window.widgetFor(kSurface);
    ASSERT_NE(surface, nullptr);
    // grab() has the widget paint itself into a pixmap, so the shot holds what onPaint drew.
    QImage shot = surface->grab().toImage();
    EXPECT_GT(painting.paints, 0);
    // Pixel (3, 3) lies inside the one-pixel frame and away from the centred text, so it shows the
    // plain fill; (0, 0) lies on the frame.
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));  // the frame

    // The model's colour alone changes no pixels; invalidate() asks for the repaint, and the event
    // loop delivers it.
    painting.colour = 0x0000FF;
    painting.control(kSurface).invalidate();
    QCoreApplication::processEvents();
    EXPECT_EQ(surface->grab().toImage().pixelColor(3, 3), QColor(Qt::blue));
}

// A page that counts as changed once its name edit is typed into.
class NamePage : public PropertyPage {
public:
    using PropertyPage::PropertyPage;
    // While true, onKillActive answers no and the sheet can't leave this page.
    bool refuseLeave = false;

protected:
    void onCommand(int id, Notification n) override {
        // Limited to the name edit's text changes, so that other notifications don't enable Apply.
        if (id == kName && n == Notification::TextChanged) setModified(true);
        PropertyPage::onCommand(id, n);
    }
    bool onKillActive() override { return !refuseLeave; }
};

TEST_F(DialogWidgetTest, APropertySheetShowsItsPagesOnTabsAboveItsButtons) {
    // Both pages use one template, so they have the same control ids; a control is found through
    // its page and not through the sheet.
    NamePage first{sampleDialog, desktop.desktop()}, second{sampleDialog, desktop.desktop()};
    PropertySheet sheet{"Settings", desktop.desktop()};
    sheet.addPage(first);
    sheet.addPage(second);
    DialogWidget window(sheet, images);
    sheet.initialize();
    window.show();

    QTabWidget* tabs = window.tabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Sample");
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The largest page fits its tab.
    const QWidget* page = tabs->widget(0);
    EXPECT_GE(page->parentWidget()->width(), page->width());
    EXPECT_GE(page->parentWidget()->height(), page->height());
    // The page must keep the size its template gives and not be stretched to fill the tab.
    const PixelRect pageSize = toPixels(baseUnits(dialogFont(sampleDialog)), 0, 0, sampleDialog.cx, sampleDialog.cy);
    EXPECT_EQ(page->size(), QSize(pageSize.width, pageSize.height));
    // OK, Cancel and Apply in a row below the tabs, Apply at the right edge of the tabs.
    const QRect ok = window.widgetFor(IDOK)->geometry(), cancel = window.widgetFor(IDCANCEL)->geometry(),
                apply = window.widgetFor(ID_APPLY_NOW)->geometry();
    EXPECT_GT(ok.top(), tabs->geometry().bottom());
    EXPECT_TRUE(ok.top() == cancel.top() && cancel.top() == apply.top());
    EXPECT_TRUE(ok.right() < cancel.left() && cancel.right() < apply.left());
    EXPECT_EQ(apply.right(), tabs->geometry().right());
    // Nothing has been changed yet, so there is nothing to apply.
    EXPECT_FALSE(window.widgetFor(ID_APPLY_NOW)->isEnabled());

    // Typing in a page reaches that page; its change enables Apply.
    auto* firstPage = dynamic_cast<DialogWidget*>(tabs->widget(0));
    // The tab holds a DialogWidget for the page, and its controls are looked up there, not in the
    // sheet's window.
    ASSERT_NE(firstPage, nullptr);
    QTest::keyClicks(qobject_cast<QLineEdit*>(firstPage->widgetFor(kName)), "x");
    EXPECT_EQ(first.control(kName).text(), "x");
    EXPECT_TRUE(window.widgetFor(ID_APPLY_NOW)->isEnabled());

    // A tab click selects the page through the model; a page that refuses to be left keeps its tab.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(sheet.activeIndex(), 1);
    EXPECT_TRUE(second.initialized());
    second.refuseLeave = true;
    // The tab widget has switched to tab 0 by the time the model refuses, so the window must put
    // tab 1 back.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(sheet.activeIndex(), 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    // The program's choice of page moves the tab.
    second.refuseLeave = false;
    sheet.setActivePage(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Also leaves a picture of the sheet on disk; the test fails if the folder can't be written
    // to.
    EXPECT_TRUE(window.grab().save(QString(PINOVA_SCREENSHOT_DIR "/ui-property-sheet.png")));
}

// What assistive technologies see: each control's true role and name, and text they set
// reaches the model as typed text does.
constexpr ControlTemplate browseControls[] = {
    {60, ControlKind::StaticText, "&Folder name:", ImageKind::None, 0, child, 0, 5, 5, 50, 8},
    {61, ControlKind::Edit, "", ImageKind::None, 0, tab | ES_AUTOHSCROLL, 0, 60, 5, 80, 12},
    {62, ControlKind::PushButton, "", ImageKind::Bitmap, 7, tab | BS_BITMAP, 0, 142, 5, 17, 14},
};
// A label, an edit and a picture button without text, side by side: the button has no name of its
// own and must get one from its neighbours.
constexpr DialogTemplate browseDialog{301, "Browse", "MS Shell Dlg", 8, 0, 0, 170, 30,
                                      WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, browseControls};

// Covers the way back as well: actions and text set through the accessibility interface must
// change the model under the same rules as mouse and keyboard input.
TEST_F(DialogWidgetTest, AssistiveTechnologiesSeeTrueRolesAndNamesAndTheirTextReachesTheModel) {
    DialogWidget window(dialog, images);
    dialog.initialize();
    window.show();
    struct Expected {
        int id;
        QAccessible::Role role;
        const char* name;
    };
    // A null name means that only the role is checked; the edit's content is tested separately
    // below.
    const Expected controls[] = {{kRadioA, QAccessible::RadioButton, "A"},
                                 {kPlainRadio, QAccessible::RadioButton, "E"},
                                 {kCheck, QAccessible::CheckBox, "Check"},
                                 {kGo, QAccessible::Button, "Go"},
                                 {kName, QAccessible::EditableText, nullptr}};
    for (const Expected& e : controls) {
        // Adds the control's id to a failure, as the same expectations run for all the rows.
        SCOPED_TRACE(e.id);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(window.widgetFor(e.id));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), e.role);
        if (e.name) {
            // Mnemonic marks are taken out first, so the check is about the words alone.
            EXPECT_EQ(a->text(QAccessible::Name).remove('&'), e.name);
        }
    }
    QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(window.widgetFor(kRadioB));
    // Unlike the plain radio button, one in a group becomes checked by the press itself, in the
    // model and in the accessible state.
    radio->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(dialog.control(kRadioB).checked());
    EXPECT_TRUE(radio->state().checked);

    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(window.widgetFor(kName));
    edit->setText(QAccessible::Value, "spoken");
    EXPECT_EQ(dialog.control(kName).text(), "spoken");
    EXPECT_TRUE(dialog.control(kName).modified());
    // The limit is set after the first text, so the next one, "longer", is cut to its first three
    // letters in the model and the widget.
    dialog.control(kName).setLimit(3);
    edit->setText(QAccessible::Value, "longer");
    EXPECT_EQ(dialog.control(kName).text(), "lon");  // the edit's rules hold for it too
    EXPECT_EQ(widget<QLineEdit>(window, kName)->text(), "lon");

    RecordingDialog browse{browseDialog, desktop.desktop()};
    DialogWidget browseWindow(browse, images);
    browse.initialize();
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(browseWindow.widgetFor(62));
    EXPECT_EQ(button->role(), QAccessible::Button);
    // The name comes from the label "&Folder name:": the mnemonic mark and the colon go, and three
    // dots are added.
    EXPECT_EQ(button->text(QAccessible::Name), "Folder name...");
}

// The templates write pairs of description and patterns separated by "|", with "||" at the end. Qt
// wants the patterns in brackets after the description, spaces in place of ";" and ";;" between
// the pairs.
TEST(QtFileFilter, TranslatesTheTemplateNotation) {
    // The description keeps its own "(*.*)"; only the pattern becomes "*", which also matches
    // names without a dot.
    EXPECT_EQ(qtFileFilter("All Files (*.*)|*.*||"), "All Files (*.*) (*)");
    EXPECT_EQ(qtFileFilter("Logs|*.log;*.txt|All|*.*||"), "Logs (*.log *.txt);;All (*)");
}

}  // namespace
}  // namespace ui::qt
