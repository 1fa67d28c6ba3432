// Every dialog of the wizard rendered offscreen: Japanese glyphs in its font, no text cut off,
// each control with its caption as accessible name and its true role; the busy pop-up drawn
// frameless in the middle of the screen under the wait cursor; screenshots for a person.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "pinovarescue/core/WizardIds.h"
#include "pinovarescue/qt/QtBusyDisplay.h"
#include "platform/resources/Bundle.h"
#include "rescuelibs/fake/FakeRescueLibs.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/QtDesktop.h"
#include "ui/qt/tests/ScreenFit.h"
#include "ui/qt/tests/TestApplication.h"

// The font library keeps caches for the life of the process; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

namespace ids = pinovarescue::ids;

// Members are built in the order they stand: the application comes before anything of Qt's, and
// the resources and the reactor before the desktop that is given them. They go in reverse, so
// nothing outlives what it refers to. Each test gets a new set, except for the application, which
// is only held by reference.
class WizardWindows : public ::testing::Test {
protected:
    QApplication& app = ui::qt::test::testApplication("pinovarescue_qt_tests");
    platform::Resources resources{platform::programResourceBundle(), "ja"};
    platform::Reactor reactor;
    ui::qt::QtDesktop desktop{&resources, reactor};
    ui::qt::Images images{&resources};

    // The folder macro has to be a string literal, since it is joined to the rest at compile time.
    // "start-page" gives pinovarescue-start-page.png in that folder.
    static QString screenshot(const QString& name) { return QString(PINOVA_SCREENSHOT_DIR "/pinovarescue-%1.png").arg(name); }
};

// Turns "&Next" into "Next": the mark is not drawn and is not part of the accessible name, so it
// must not count in widths or comparisons. The text is taken by value because remove() edits it in
// place.
QString withoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

// Characters the font has no glyph for (blanks and line breaks aside).
QString missingGlyphs(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    QString missing;
    for (const QChar c : text)
        if (!c.isSpace() && !metrics.inFont(c)) missing += c;
    // Answers the characters themselves rather than a yes or no, so a failed comparison with ""
    // prints which ones the font lacks.
    return missing;
}

TEST_F(WizardWindows, EveryDialogShowsItsTextsWholeAndAccessible) {
    // Goes through the bundle's own list, so a dialog added to the resources is tested without a
    // change here.
    for (unsigned id : platform::programResourceBundle().dialogIds) {
        const platform::DialogTemplate* t = resources.dialog(id);
        ui::Dialog dialog(*t, desktop.desktop());
        // The menu bar is set while there is no window yet; the widget is then built on the
        // complete dialog, and the dialog is initialized before it is shown and measured.
        if (t->menuId) dialog.setMenuBar(ui::Menu(*resources.menu(t->menuId)));
        ui::qt::DialogWidget window(dialog, images);
        dialog.initialize();
        window.show();
        EXPECT_EQ(window.windowTitle().toStdString(), t->caption);
        EXPECT_TRUE(ui::qt::test::fitsSmallScreens(window)) << id;
        EXPECT_EQ(missingGlyphs(window.font(), window.windowTitle()), "") << id;
        if (t->menuId) {
            ASSERT_NE(window.menuBar(), nullptr) << id;
            // Looks at the title of the first entry only, so a menu used here needs at least one.
            EXPECT_EQ(missingGlyphs(window.menuBar()->font(), window.menuBar()->actions().value(0)->text()), "") << id;
        }
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            // Asks whether the control shows within its window, which leaves out controls the
            // dialog keeps hidden; their texts and sizes are not judged.
            if (!widget->isVisibleTo(&window)) continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            const std::string where = std::to_string(id) + ": ";
            // A label without text matches none of the three branches and is passed over.
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
                EXPECT_EQ(missingGlyphs(label->font(), label->text()), "") << where << label->text().toStdString();
                // A wrapping label needs the height its text takes when broken at the label's
                // present width; a single line needs just the font's height, and its width is
                // checked separately below.
                const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                     : label->fontMetrics().height();
                EXPECT_LE(needed, label->height()) << where << label->text().toStdString();
                if (!label->wordWrap()) {
                    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << where;
                }
                ASSERT_NE(accessible, nullptr);
                EXPECT_EQ(accessible->role(), QAccessible::StaticText) << where;
                EXPECT_EQ(accessible->text(QAccessible::Name), label->text()) << where;
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                const QString text = withoutMnemonic(button->text());
                EXPECT_EQ(missingGlyphs(button->font(), text), "") << where << text.toStdString();
                // Room the button needs besides its text. A radio button with an icon size of 16
                // needs 16 + 12 = 28 pixels, so a text 80 wide fits from a width of 108 on; other
                // buttons need 8.
                const int indicator = qobject_cast<QRadioButton*>(button) ? button->iconSize().width() + 12 : 8;
                EXPECT_LE(button->fontMetrics().horizontalAdvance(text) + indicator, button->width())
                    << where << text.toStdString();
                ASSERT_NE(accessible, nullptr);
                // Every button that is not a radio button must have the plain button role, so a
                // check box added to a dialog would fail here.
                EXPECT_EQ(accessible->role(),
                          qobject_cast<QRadioButton*>(button) ? QAccessible::RadioButton : QAccessible::Button)
                    << where << text.toStdString();
                EXPECT_EQ(accessible->text(QAccessible::Name), text) << where;
            } else if (qobject_cast<QLineEdit*>(widget)) {
                ASSERT_NE(accessible, nullptr);
                EXPECT_EQ(accessible->role(), QAccessible::EditableText) << where;
                // An edit has no caption of its own to compare with, so any name that is not empty
                // will do.
                EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << where << "the edit has no name";
            }
        }
        EXPECT_TRUE(window.grab().save(screenshot(QString::number(id))));
    }
}

TEST_F(WizardWindows, TheBusyPopUpIsDrawnFramelessInTheMiddleUnderTheWaitCursor) {
    pinovarescue::QtBusyDisplay busy(desktop);
    // One display serves all three pop-ups in turn, so each round also shows that the one before
    // left nothing behind.
    for (unsigned id : {ids::kStartingTranzoPopup, ids::kCheckingDriverPopup, ids::kRemovingDriverPopup}) {
        ui::Dialog popup(*resources.dialog(id), desktop.desktop());
        // The pop-up must exist as a modeless window before begin() is given it; destroy() at the
        // end of the round pairs with this, after end() has hidden the window.
        popup.createModeless();
        busy.waitCursor(true);
        busy.begin(popup);
        QWidget* window = desktop.widgetOf(popup);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The distance below is the sum of both offsets: 4 across and 2 down make 6 and pass, 4
        // and 3 make 7 and fail.
        const QPoint middle = QApplication::primaryScreen()->availableGeometry().center();
        // Within a few pixels: the window system may nudge a window it places.
        EXPECT_LE((window->geometry().center() - middle).manhattanLength(), 6) << id;
        // Qt answers null when no override cursor is set, so this has to hold before the shape is
        // read.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        if (id == ids::kStartingTranzoPopup) {
            EXPECT_TRUE(window->grab().save(screenshot("busy-186")));
        }
        busy.end(popup);
        EXPECT_FALSE(window->isVisible());
        popup.destroy();
        busy.waitCursor(false);
        // Override cursors stack in Qt. Null here proves that the one waitCursor(true) of this
        // round was fully undone.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(WizardWindows, TheWizardRunsOnTheDesktopPageByPage) {
    rescue::fake::FakeRescueLibs fakes;
    // The folder the scripted library reports; the last page must show exactly this text.
    fakes.tzconfig.saveFolder = "/home/user/Pictures/Pinova";
    pinovarescue::QtBusyDisplay busy(desktop);
    // The browser callback opens nothing and reports success, the address list is empty, and the
    // settings path names no existing file.
    pinovarescue::Wizard wizard(resources, desktop.desktop(),
                                {fakes.drvcheck, fakes.getdxver, fakes.getosver, fakes.isadmin, fakes.tzconfig}, busy,
                                [](const std::string&) { return true; }, {}, "/nonexistent/PinovaRescue.ini");
    std::vector<int> seen;
    QTimer timer;
    // run() does not return until the wizard ends, so the pages are worked from this timer, which
    // fires inside the wizard's own event loop.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        pinovarescue::WizardPage* page = wizard.currentPage();
        ui::qt::DialogWidget* window = page ? desktop.widgetOf(*page) : nullptr;
        // Waits for a later tick while there is no page or its window is not up yet, and skips a
        // page already handled. Only the last page seen is compared, so a page that came back
        // after another would be recorded again.
        if (!window || !window->isVisible() || (!seen.empty() && seen.back() == page->pageId())) return;
        // Recorded before any click, because a click can change the page, and a further tick must
        // not work this one twice.
        seen.push_back(page->pageId());
        // On the indicator's side, where a radio button takes clicks.
        const auto click = [window](int id) {
            QWidget* button = window->widgetFor(id);
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        };
        switch (page->pageId()) {
        case ids::kStart:
            EXPECT_TRUE(qobject_cast<QAbstractButton*>(window->widgetFor(ids::kChoiceImport))->isChecked());
            // The import choice is set at the start; picking another must set that one and clear
            // the first, as in any group of radio buttons.
            click(ids::kChoiceSaveFolder);
            EXPECT_TRUE(qobject_cast<QAbstractButton*>(window->widgetFor(ids::kChoiceSaveFolder))->isChecked());
            EXPECT_FALSE(qobject_cast<QAbstractButton*>(window->widgetFor(ids::kChoiceImport))->isChecked());
            EXPECT_TRUE(window->grab().save(screenshot("start-page")));
            click(ids::kNext);
            break;
        case ids::kSaveFolderCheck:
            EXPECT_TRUE(window->grab().save(screenshot("check-page")));
            click(ids::kNext);
            break;
        case ids::kSaveFolder:
            EXPECT_EQ(qobject_cast<QLineEdit*>(window->widgetFor(ids::kSaveFolderText))->text(),
                      "/home/user/Pictures/Pinova");
            EXPECT_TRUE(window->grab().save(screenshot("result-page")));
            window->close();  // the close box ends the program
            break;
        default: ADD_FAILURE() << "page " << page->pageId();
        }
    });
    // Has to start before run(), which blocks; from then on it ticks every 20 milliseconds.
    timer.start(20);
    wizard.run();
    // The exact list proves the order of the pages and that none was left out, repeated or added.
    EXPECT_EQ(seen, (std::vector<int>{ids::kStart, ids::kSaveFolderCheck, ids::kSaveFolder}));
    EXPECT_EQ(wizard.currentPage(), nullptr);
}

}  // namespace
