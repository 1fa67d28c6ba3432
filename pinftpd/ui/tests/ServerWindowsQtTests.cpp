/*
 * Tests the windows as real Qt widgets, once for each language: that the templates render, that
 * texts fit, that controls have accessible names and that clicks reach the server. A DialogWidget
 * is laid over each dialog model, the model is initialized, and the test then works on the widgets
 * or compares them with the model. The connection test plays a camera over a loopback socket while
 * the window's loop keeps running. The folder test acts inside the picker's modal loop through a
 * timer. Some tests also save a screenshot named after the window and the language.
 */
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "pinftpd/ui/FolderDlg.h"
#include "pinftpd/ui/ServerAboutDlg.h"
#include "pinftpd/ui/ServerDlg.h"
#include "platform/resources/Bundle.h"
#include "platform/testing/TestFiles.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/QtDesktop.h"
#include "ui/qt/tests/ScreenFit.h"
#include "ui/qt/tests/TestApplication.h"


// The font library keeps caches for the life of the process; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace pinftpd {
namespace {

// The parameter is the language whose resources the windows are built from.
class ServerWindowsQt : public ::testing::TestWithParam<const char*> {
protected:
    QApplication& app = ui::qt::test::testApplication("pinftpd_ui_qt_tests");
    platform::Resources resources{platform::programResourceBundle(), GetParam()};
    platform::Reactor reactor;
    // Uses the resources and the reactor, so it is declared after them and destroyed before them.
    ui::qt::QtDesktop desktop{&resources, reactor};
    ui::qt::Images images{&resources};

    platform::testing::ScratchFolder scratch;
    // The window of a dialog that is on the screen now.
    static ui::qt::DialogWidget* shownDialog(unsigned dialogId) {
        // The picker's window is created while the dialog's own code runs, so a test has no
        // pointer to it and searches the top-level widgets by template id instead.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<ui::qt::DialogWidget*>(widget);
                window && window->isVisible() && window->model().resource().id == dialogId)
                return window;
        return nullptr;
    }
    QString screenshot(const char* name) const {
        return QString(PINOVA_SCREENSHOT_DIR "/pinftpd-%1-%2.png").arg(name, GetParam());
    }
};

TEST_P(ServerWindowsQt, EveryDialogRendersFromItsTemplate) {
    for (unsigned id : {ids::kAboutDialog, ids::kServerDialog, 104u}) {
        const platform::DialogTemplate* t = resources.dialog(id);
        ASSERT_NE(t, nullptr) << id;
        // A plain dialog is used rather than the program's classes, so the result depends on the
        // template alone and not on what a class adds.
        ui::Dialog dialog(*t, desktop.desktop());
        ui::qt::DialogWidget window(dialog, images);
        dialog.initialize();
        EXPECT_EQ(window.windowTitle().toStdString(), t->caption);
        EXPECT_TRUE(ui::qt::test::fitsSmallScreens(window)) << id;
        for (const platform::ControlTemplate& c : t->controls) {
            // Controls without a name cannot be looked up one by one, as they share this id.
            if (c.id == platform::unnamedControl) continue;
            EXPECT_NE(window.widgetFor(c.id), nullptr) << id << "/" << c.id;
        }
    }
}

// Every text of a window fits the room its template gives it.
void expectTextsFit(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        // A wrapped label has a fixed width and grows downwards, so its height is compared; a
        // label on one line grows sideways, so its width is.
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
        else
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
    }
}

TEST_P(ServerWindowsQt, TheAboutBoxShowsItsVersionLineUncut) {
    CServerAboutDlg about(resources, desktop.desktop());
    ui::qt::DialogWidget window(about, images);
    about.initialize();
    // Shown before the texts are measured, so that the labels have their final sizes.
    window.show();
    EXPECT_TRUE(about.control(ids::kAboutVersion).text().starts_with("Pinova Server "));
    EXPECT_TRUE(about.control(ids::kAboutVersion).text().ends_with(" 1.0.0.0"));
    expectTextsFit(window);
    EXPECT_TRUE(window.grab().save(screenshot("about")));
}

TEST_P(ServerWindowsQt, AClickOnStartServesACameraWhoseConnectionTheListShows) {
    CServerConfig config;
    config.rootPath = scratch.path();
    // The system picks a free port, which the camera below asks the server for.
    config.port = 0;
    CServerControl control(reactor, config, serverProfile());
    CServerDlg dialog(resources, desktop.desktop(), config, control);
    ui::qt::DialogWidget window(dialog, images);
    dialog.initialize();
    window.show();
    // The click goes to the widget, so it tests the whole way from Qt through the model to the
    // server control.
    QTest::mouseClick(qobject_cast<QPushButton*>(window.widgetFor(ids::kStart)), Qt::LeftButton);
    ASSERT_TRUE(control.running());
    EXPECT_FALSE(window.widgetFor(ids::kStart)->isEnabled());

    // A camera logs in; its connection runs on a loop of its own, whose change of the list
    // reaches the window through the window's loop.
    const int camera = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(control.server()->listeningPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(camera, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The camera waits for each reply before its next command; the window's loop runs meanwhile,
    // as it accepts the connections.
    const auto reply = [camera] {
        std::string got;
        (void)QTest::qWaitFor([&] {
            char buffer[512];
            const ssize_t n = ::recv(camera, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
            return got.ends_with("\r\n");
        }, 10000);
        // After a timeout this is whatever arrived so far, perhaps nothing, and the expectations
        // on the reply then fail.
        return got;
    };
    // The greeting comes before any command, so it is read first; otherwise each later reply would
    // be matched with the wrong command.
    EXPECT_EQ(reply().substr(0, 4), "220 ");
    // The account name is what the list is expected to show for this connection.
    for (const std::string& command : std::vector<std::string>{"USER anonymous", "PASS " + config.validPassword, "ACCT CAM01"}) {
        const std::string line = command + "\r\n";
        ASSERT_EQ(::send(camera, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
        EXPECT_FALSE(reply().empty()) << command;
    }
    auto* list = qobject_cast<QListWidget*>(window.widgetFor(ids::kConnections));
    ASSERT_NE(list, nullptr);
    const QString line = QString::fromStdString(CConnectionList::openLine(1, "CAM01"));
    // The reply can reach the camera before the list has changed, since the change travels through
    // the window's loop, so the line is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->count() == 1 && list->item(0)->text() == line; }, 10000));
    expectTextsFit(window);
    // Every control is reachable by its caption (without the mnemonic's "&"), or by the name the
    // window gives it, while the list changes underneath.
    for (const platform::ControlTemplate& c : resources.dialog(ids::kServerDialog)->controls) {
        if (c.id == platform::unnamedControl) continue;
        // Asked through Qt's accessibility interface, which is what a screen reader would see, and
        // not through the widget's own text.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window.widgetFor(c.id));
        ASSERT_NE(accessible, nullptr) << c.id;
        const QString name = accessible->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << c.id;
        if (!c.caption.empty()) {
            EXPECT_EQ(name, QString::fromStdString(std::string(c.caption)).remove('&')) << c.id;
        }
    }
    // The state line says where the server receives, as a label a screen reader reads.
    QAccessibleInterface* state = QAccessible::queryAccessibleInterface(window.widgetFor(ids::kServerState));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->role(), QAccessible::StaticText);
    EXPECT_EQ(state->text(QAccessible::Name).toStdString(), dialog.control(ids::kServerState).text());
    // The port is looked for as well, because equal texts alone would not show that the
    // placeholder was filled.
    EXPECT_NE(dialog.control(ids::kServerState).text().find(std::to_string(control.server()->listeningPort())),
              std::string::npos);
    EXPECT_TRUE(window.grab().save(screenshot("window")));
    control.quit();
    ::close(camera);
}

TEST_P(ServerWindowsQt, TheBrowseButtonOpensTheFolderPickerAndTakesItsPath) {
    const std::string root = scratch / "uploads";
    // Creating the subfolders creates "uploads" too, which the picker is to open on.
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
    // The click further down returns only after the picker has closed, so its checks are queued
    // first. The timer fires inside the picker's modal loop, when its window is on the screen.
    QTimer::singleShot(0, [&] {
        ui::qt::DialogWidget* picker = shownDialog(ids::kFolderDialog);
        ASSERT_NE(picker, nullptr);
        pickerShown = true;
        EXPECT_EQ(QApplication::activeModalWidget(), picker);
        EXPECT_EQ(picker->windowTitle().toStdString(), resources.dialog(ids::kFolderDialog)->caption);
        auto* tree = qobject_cast<QListWidget*>(picker->widgetFor(ids::kFolderTree));
        ASSERT_NE(tree, nullptr);
        // The picker starts on the configured root, so the last part of that path is the current
        // entry.
        EXPECT_EQ(tree->currentItem()->text(), "uploads");
        EXPECT_FALSE(tree->item(0)->icon().isNull());
        EXPECT_GT(qobject_cast<QComboBox*>(picker->widgetFor(ids::kDriveList))->count(), 0);
        expectTextsFit(*picker);
        EXPECT_TRUE(picker->grab().save(screenshot("folder")));
        // A double click on a subfolder opens it; OK takes it.
        const QList<QListWidgetItem*> camera = tree->findItems("Camera", Qt::MatchExactly);
        ASSERT_EQ(camera.size(), 1);
        tree->setCurrentItem(camera[0]);
        // The signal is emitted directly, which needs no mouse position for the entry; the current
        // entry is set first, as a real double click would do.
        emit tree->itemDoubleClicked(camera[0]);
        QTest::mouseClick(qobject_cast<QPushButton*>(picker->widgetFor(ui::IDOK)), Qt::LeftButton);
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(window.widgetFor(ids::kBrowseFolder)), Qt::LeftButton);
    // Shows that the timer's checks ran against a picker that was found.
    EXPECT_TRUE(pickerShown);
    // The path is the root of the configuration with the opened subfolder added, and taking it has
    // enabled Apply.
    EXPECT_EQ(dialog.control(ids::kRootPath).text(), root + "/Camera");
    EXPECT_TRUE(window.widgetFor(ids::kApply)->isEnabled());
}

// Runs every test above in both languages, since a text that fits in one may be too long in the
// other.
INSTANTIATE_TEST_SUITE_P(Languages, ServerWindowsQt, ::testing::Values("en", "ja"));

}  // namespace
}  // namespace pinftpd
