/*
 * Renders the server program's dialogs as real Qt widgets from their resource templates and drives
 * them with simulated clicks. Each test builds the model dialog first, wraps it in a DialogWidget
 * and only then initializes the model, so the widgets exist while the controls are being filled.
 * The tests that show a window also check that its label texts fit and save a screenshot named
 * after the language. The fixture gives every test its own resources, reactor, desktop and scratch
 * folder.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

#include "pinftpd/core/Version.h"
#include "pinftpd/ui/FolderDlg.h"
#include "pinftpd/ui/ServerAboutDlg.h"
#include "pinftpd/ui/ServerDlg.h"
#include "platform/resources/Bundle.h"
#include "platform/testing/TestFiles.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/QtDesktop.h"
#include "ui/qt/tests/TestApplication.h"


// The font library keeps caches for the life of the process; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace pinftpd {
namespace {

// Members are built in the order they are declared, and the order counts: the application must
// exist before any widget, and the desktop is built from the resources and the reactor, so both
// stand above it.
class ServerWindowsQt : public ::testing::TestWithParam<const char*> {
protected:
    QApplication& app = ui::qt::test::testApplication("pinftpd_ui_qt_tests");
    platform::Resources resources{platform::programResourceBundle(), GetParam()};
    platform::Reactor reactor;
    ui::qt::QtDesktop desktop{&resources, reactor};
    ui::qt::Images images{&resources};

    platform::testing::ScratchFolder scratch;
    // The window of a dialog that is on the screen now.
    static ui::qt::DialogWidget* shownDialog(unsigned dialogId) {
        // Top-level widgets that are not dialog windows fail the cast and are skipped, as are
        // hidden dialogs and those made from another template.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<ui::qt::DialogWidget*>(widget);
                window && window->isVisible() && window->model().resource().id == dialogId)
                return window;
        return nullptr;
    }
    QString screenshot(const char* name) const {
        // The folder is a string literal joined on at compile time; "about" under "ja" ends in
        // pinftpd-about-ja.png, so the two language runs do not overwrite each other.
        return QString(PINOVA_SCREENSHOT_DIR "/pinftpd-%1-%2.png").arg(name, GetParam());
    }
};

TEST_P(ServerWindowsQt, EveryDialogRendersFromItsTemplate) {
    for (unsigned id : {ids::kAboutDialog, ids::kServerDialog, 104u}) {
        const platform::DialogTemplate* t = resources.dialog(id);
        // The assertion ends the test here, before the missing template would be dereferenced.
        ASSERT_NE(t, nullptr) << id;
        ui::Dialog dialog(*t, desktop.desktop());
        ui::qt::DialogWidget window(dialog, images);
        dialog.initialize();
        EXPECT_EQ(window.windowTitle().toStdString(), t->caption);
        for (const platform::ControlTemplate& c : t->controls) {
            // Controls without an id of their own all carry this one value, so a lookup by id
            // could not tell them apart.
            if (c.id == platform::unnamedControl) continue;
            EXPECT_NE(window.widgetFor(c.id), nullptr) << id << "/" << c.id;
        }
    }
}

// Every text of a window fits the room its template gives it.
void expectTextsFit(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        // A wrapping label grows downwards, so the height its text needs at the given width is
        // compared; a single-line label grows sideways, so its width is. A wrapped text that needs
        // 30 pixels fails in a label 20 high.
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
        else
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
    }
}

TEST_P(ServerWindowsQt, TheAboutBoxShowsTheProductVersionUncut) {
    CServerAboutDlg about(resources, desktop.desktop());
    ui::qt::DialogWidget window(about, images);
    about.initialize();
    window.show();
    EXPECT_NE(about.control(ids::kAboutVersion).text().find(std::string(productVersion())), std::string::npos);
    // A leftover "%s" would mean that the format text reached the label without the version being
    // filled in.
    EXPECT_EQ(about.control(ids::kAboutVersion).text().find("%s"), std::string::npos);
    expectTextsFit(window);
    EXPECT_TRUE(window.grab().save(screenshot("about")));
}

TEST_P(ServerWindowsQt, AClickOnStartReachesTheWindowAndAScreenshotIsWritten) {
    CServerConfig config;
    config.rootPath = scratch.path();
    // By socket convention port 0 asks for any free port, so the test does not depend on a fixed
    // one.
    config.port = 0;
    CServerControl control(reactor, config, serverProfile());
    CServerDlg dialog(resources, desktop.desktop(), config, control);
    ui::qt::DialogWidget window(dialog, images);
    dialog.initialize();
    window.show();
    control.connections().append(CConnectionList::openLine(1, "192.168.0.20"));
    QTest::mouseClick(qobject_cast<QPushButton*>(window.widgetFor(ids::kStart)), Qt::LeftButton);
    EXPECT_TRUE(control.running());
    EXPECT_FALSE(window.widgetFor(ids::kStart)->isEnabled());
    expectTextsFit(window);
    EXPECT_TRUE(window.grab().save(screenshot("window")));
    control.quit();
}

TEST_P(ServerWindowsQt, TheBrowseButtonOpensTheFolderPickerAndTakesItsPath) {
    const std::string root = scratch / "uploads";
    // Creating the subfolders also creates "uploads" itself, which is the configured root.
    for (const char* name : {"uploads/2024-05 Trip", "uploads/Camera", "uploads/incoming", "uploads/.cache"})
        std::filesystem::create_directories(scratch / name);
    CServerConfig config;
    config.rootPath = root;
    CServerControl control(reactor, config, serverProfile());
    CServerDlg dialog(resources, desktop.desktop(), config, control);
    ui::qt::DialogWidget window(dialog, images);
    dialog.initialize();
    window.show();

    bool pickerShown = false;
    // The Browse click further down does not return while the picker is open, so the checks are
    // queued beforehand and run from the picker's own event loop. They also close the picker with
    // OK, which lets that click return.
    QTimer::singleShot(0, [&] {
        ui::qt::DialogWidget* picker = shownDialog(ids::kFolderDialog);
        // A failed assertion leaves only this lambda, not the test; pickerShown then stays false
        // and is caught after the click.
        ASSERT_NE(picker, nullptr);
        pickerShown = true;
        EXPECT_EQ(QApplication::activeModalWidget(), picker);
        EXPECT_EQ(picker->windowTitle().toStdString(), resources.dialog(ids::kFolderDialog)->caption);
        auto* tree = qobject_cast<QListWidget*>(picker->widgetFor(ids::kFolderTree));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->currentItem()->text(), "uploads");
        EXPECT_FALSE(tree->item(0)->icon().isNull());
        EXPECT_GT(qobject_cast<QComboBox*>(picker->widgetFor(ids::kDriveList))->count(), 0);
        expectTextsFit(*picker);
        EXPECT_TRUE(picker->grab().save(screenshot("folder")));
        // A double click on a subfolder opens it; OK takes it.
        const QList<QListWidgetItem*> camera = tree->findItems("Camera", Qt::MatchExactly);
        ASSERT_EQ(camera.size(), 1);
        tree->setCurrentItem(camera[0]);
        // The signal is emitted directly, which spares the test from working out where the item
        // lies on the screen.
        emit tree->itemDoubleClicked(camera[0]);
        QTest::mouseClick(qobject_cast<QPushButton*>(picker->widgetFor(ui::IDOK)), Qt::LeftButton);
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(window.widgetFor(ids::kBrowseFolder)), Qt::LeftButton);
    EXPECT_TRUE(pickerShown);
    // The path joins the folder that was opened to the starting root: "uploads" becomes
    // "uploads/Camera".
    EXPECT_EQ(dialog.control(ids::kRootPath).text(), root + "/Camera");
    EXPECT_TRUE(window.widgetFor(ids::kApply)->isEnabled());
}

// Each of the four tests runs once per language, which makes eight cases.
INSTANTIATE_TEST_SUITE_P(Languages, ServerWindowsQt, ::testing::Values("en", "ja"));

}  // namespace
}  // namespace pinftpd
