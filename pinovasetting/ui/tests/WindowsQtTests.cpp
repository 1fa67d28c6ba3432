/*
 * Runs the dialogs of the settings program on real Qt widgets and checks what a user would see and
 * a screen reader would say. One test builds windows straight from the dialog templates and then
 * from a few finished dialogs; the other fills the profile with sample setups and walks the main
 * sheet and the detailed sheet page by page. In each case the dialog object is made first, a
 * DialogWidget is built on it, and only then is initialize() called. The shared fixture supplies
 * resources, desktop and profile, and saves pictures of the windows.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "camlink/fake/FakeCamLink.h"
#include "pinovasetting/ui/NewNameDlg.h"
#include "pinovasetting/ui/QuickSendPage.h"
#include "pinovasetting/ui/NetworkPage.h"
#include "pinovasetting/ui/SimplePages.h"
#include "pinovasetting/ui/WLanPage.h"
#include "platform/resources/Bundle.h"
#include "platform/testing/TestFiles.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/QtDesktop.h"
#include "ui/qt/tests/ScreenFit.h"
#include "ui/qt/tests/TestApplication.h"

// The font library keeps caches for the life of the process; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace pinovasetting {
namespace {

using platform::testing::ScopedEnv;
using platform::testing::ScratchFolder;

// GetParam() is the language code; it selects the resources, the code page, the sample names and
// the ending of each picture's file name. Members are built in the order written, and the
// redirection of the environment depends on that: home exists before the two variables point into
// it, and both are set before profile is made. Destruction runs backwards, so the folder outlives
// everything that may still use it.
class WindowsQt : public ::testing::TestWithParam<const char*> {
protected:
    QApplication& app = ui::qt::test::testApplication("pinovasetting_ui_qt_tests");
    ScratchFolder home;
    ScopedEnv config{"XDG_CONFIG_HOME", home / "config"};
    ScopedEnv registry{"VEXLO_USER_REGISTRY", home / "user.reg"};
    platform::Resources resources{platform::programResourceBundle(), GetParam()};
    platform::Reactor reactor;
    ui::qt::QtDesktop desktop{&resources, reactor};
    ui::qt::Images images{&resources};
    CodePage codePage = CodePage::forLanguage(GetParam());
    platform::Profile profile{"VEXLO", "PinovaSetting"};
    PageContext context{resources, desktop.desktop(), codePage, profile};
    camlink::fake::FakeCamLink camera;

    // A failed ASSERT leaves this function only; the test that called it goes on with whatever was
    // stored so far.
    void storeSample() {
        bool ja = std::string(GetParam()) == "ja";
        ASSERT_TRUE(storeKind(SetupList<CDialupSetup>{{ja ? "自宅" : "Home", "0123-456", 0, "ATZ", "me", "pw", {192, 168, 0, 1}, {}}}, profile));
        ASSERT_TRUE(storeKind(SetupList<CWLanSetup>{{.name = ja ? "事務所の無線" : "Office air", .essid = "PINOVA", .wepKey = "abcde", .keyType = 0, .keySize = 1}}, profile));
        ASSERT_TRUE(storeKind(SetupList<CNetworkSetup>{{.name = "LAN", .host = "camera-1", .dhcp = 1, .local = {192, 168, 0, 20}, .subnet = {255, 255, 255, 0}}}, profile));
        ASSERT_TRUE(storeKind(SetupList<CFtpSendSetup>{{"Upload", "ftp.example.com", "camera", "pw", "/pictures", 1}}, profile));
        ASSERT_TRUE(storeKind(SetupList<CMailSetup>{{"Post", "smtp.example.com", "me", "pw", "me@example.com", "", "", ""}}, profile));
        ASSERT_TRUE(storeKind(SetupList<CAddressSetup>{{"Boss", "boss@example.com"}}, profile));
        // Refers to the other setups by name, so each name must be spelled as stored above in the
        // same language: the wireless one is 事務所の無線 in Japanese and Office air in English.
        ASSERT_TRUE(storeKind(SetupList<CQuickSendSetup>{{ja ? "事務所" : "Office", 1, ja ? "事務所の無線" : "Office air", "LAN", 1, "Post", "Boss"}}, profile));
    }
    // The macro has to be a string literal, since it is joined to the text after it at compile
    // time. An existing folder is fine; one that cannot be created throws and so fails the test.
    static std::string shots() {
        std::string folder = PINOVA_SCREENSHOT_DIR "/shots/pinovasetting";
        std::filesystem::create_directories(folder);
        return folder;
    }
    // Both checks are EXPECT, so a window that is too large is still saved and can be looked at.
    // The name new-name under ja gives new-name-ja.png.
    void save(QWidget& window, const std::string& name) {
        EXPECT_TRUE(ui::qt::test::fitsSmallScreens(window)) << name << ": " << window.width() << "x" << window.height();
        std::string path = shots() + "/" + name + "-" + GetParam() + ".png";
        EXPECT_TRUE(window.grab().save(QString::fromStdString(path))) << path;
    }
    // Every visible control of the page has a name a screen reader can say, and its role.
    void expectAccessible(ui::qt::DialogWidget& window, const ui::Dialog& dialog) {
        for (const auto& control : dialog.controls()) {
            // Widgets are looked up by id, so a control without one cannot be asked for here.
            if (control->id() == platform::unnamedControl || !control->visible()) continue;
            QWidget* widget = window.widgetFor(control->id());
            ASSERT_NE(widget, nullptr);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(a, nullptr);
            // A frame without a caption has nothing to be read out, so it is excused from the name
            // check.
            if (control->kind() == platform::ControlKind::GroupBox && control->text().empty()) continue;
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << dialog.resource().id << "/" << control->id();
            // NoRole stands for no expectation: kinds outside the switch, such as a captioned
            // group box, are checked for a name only.
            QAccessible::Role expected = QAccessible::NoRole;
            switch (control->kind()) {
            case platform::ControlKind::PushButton: expected = QAccessible::Button; break;
            case platform::ControlKind::RadioButton: expected = QAccessible::RadioButton; break;
            case platform::ControlKind::CheckBox: expected = QAccessible::CheckBox; break;
            case platform::ControlKind::Edit:
            case platform::ControlKind::IpAddress: expected = QAccessible::EditableText; break;
            case platform::ControlKind::DropDownList: expected = QAccessible::ComboBox; break;
            default: break;
            }
            if (expected != QAccessible::NoRole) {
                EXPECT_EQ(a->role(), expected) << control->id();
            }
        }
    }
};

TEST_P(WindowsQt, EveryDialogRendersFromItsTemplate) {
    for (unsigned id : {130u, 131u, 132u, 133u, 134u, 135u, 136u, 138u, 155u, 156u}) {
        const platform::DialogTemplate* t = resources.dialog(id);
        ASSERT_NE(t, nullptr) << id;
        // The plain base class is used, so this loop tests the template itself without the code of
        // any specific dialog class.
        ui::Dialog dialog(*t, desktop.desktop());
        ui::qt::DialogWidget window(dialog, images);
        dialog.initialize();
        EXPECT_EQ(window.windowTitle().toStdString(), t->caption);
        for (const platform::ControlTemplate& c : t->controls) {
            if (c.id == platform::unnamedControl) continue;
            EXPECT_NE(window.widgetFor(c.id), nullptr) << id << "/" << c.id;
        }
    }
    CNewNameDlg name(context, "Office", {});
    ui::qt::DialogWidget nameWindow(name, images);
    name.initialize();
    nameWindow.show();
    save(nameWindow, "new-name");
    CAboutDlg about(context);
    ui::qt::DialogWidget aboutWindow(about, images);
    about.initialize();
    aboutWindow.show();
    save(aboutWindow, "about");
    ui::Dialog connecting(context.dialog(kConnectingDialog), desktop.desktop());
    ui::qt::DialogWidget connectingWindow(connecting, images);
    connecting.initialize();
    connectingWindow.show();
    save(connectingWindow, "connecting");
}

TEST_P(WindowsQt, TheCommunicationListAndEverySetupPage) {
    storeSample();
    // Both callbacks answer false, so discovery reports no port, whatever hardware the test
    // machine has.
    PortDiscovery none{[](std::vector<std::string>&) { return false; },
                       [](const std::vector<std::string>&, std::size_t, camlink::CommPortParams&) { return false; }};
    CQuickSendPropSheet sheet(context, CameraAccess{camera, none, {}});
    ui::qt::DialogWidget window(sheet, images);
    sheet.initialize();
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), "Pinova Setting");
    save(window, "communication-list");
    // The cast gives null when the tab holds another kind of widget; the assertion stops the test
    // before the pointer is used.
    ui::qt::DialogWidget* pageWindow = dynamic_cast<ui::qt::DialogWidget*>(window.tabs()->widget(0));
    ASSERT_NE(pageWindow, nullptr);
    expectAccessible(*pageWindow, sheet.page());

    // The detailed-setups sheet as All Detailed Setups opens it.
    CNetworkPropPage network(context);
    CWLanPropPage wlan(context);
    CDialupPropPage dialup(context);
    CFtpSendPropPage ftp(context);
    CMailPropPage mail(context);
    CAddressPropPage address(context);
    // Declared after the pages, so it is destroyed before them.
    CPinovaSettingPropSheet details(context);
    details.setEntries(sheet.page().entries());
    // The order here becomes the tab order, and the loop below uses one index for both: tab 1 is
    // saved as wireless-lan and compared with wlan. A page added to the sheet must also be listed
    // here.
    std::vector<std::pair<SetupPageBase*, const char*>> pages = {
        {&network, "network"}, {&wlan, "wireless-lan"}, {&dialup, "dial-up"},
        {&ftp, "ftp-send"}, {&mail, "mail"}, {&address, "address-book"}};
    for (auto& [page, name] : pages) details.addPage(*page);
    ui::qt::DialogWidget detailWindow(details, images);
    details.initialize();
    detailWindow.show();
    for (int i = 0; i < details.pageCount(); ++i) {
        ASSERT_TRUE(details.userSelectPage(i));
        // Lets the queued layout and paint events of the new tab run before its picture is taken.
        QApplication::processEvents();
        save(detailWindow, pages[i].second);
        auto* shown = dynamic_cast<ui::qt::DialogWidget*>(detailWindow.tabs()->widget(i));
        ASSERT_NE(shown, nullptr);
        expectAccessible(*shown, *pages[i].first);
    }
    // A click in the window reaches the page: the fixed address goes with fixed DNS servers.
    details.userSelectPage(0);
    // The loop ended on the last tab, so the network page was brought back to the front before the
    // click.
    auto* networkWindow = dynamic_cast<ui::qt::DialogWidget*>(detailWindow.tabs()->widget(0));
    QWidget* automatic = networkWindow->widgetFor(1085);
    QTest::mouseClick(automatic, Qt::LeftButton, {}, QPoint(8, automatic->height() / 2));  // on its circle
    // The first check reads the page object, the second the widget of another control. A click
    // that changed only its own button would fail, since the news has to reach the page and come
    // back to the window.
    EXPECT_TRUE(network.control(1085).checked());
    EXPECT_FALSE(networkWindow->widgetFor(1089)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowsQt, ::testing::Values("en", "ja"));

}  // namespace
}  // namespace pinovasetting
