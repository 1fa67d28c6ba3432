// The main window drawn by Qt (offscreen): the built-in look and every shipped skin, checked
// pixel by pixel along the outline. With PINOVA_SHOT_DIR set, each look is also written there
// as a picture on a desktop-like backdrop, for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <filesystem>

#include "platform/registry/Registry.h"
#include "platform/testing/TestFiles.h"
#include "picdec/QtReader.h"
#include "tranzo/ui/BackgroundDlg.h"
#include "tranzo/ui/TranzoDlg.h"
#include "tranzo/ui/TranzoIds.h"
#include "ui/model/testing/FakeDesktop.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/Menus.h"
#include "ui/qt/ShapedWindowWidget.h"
#include "ui/qt/tests/TestApplication.h"

// The font library keeps caches for the life of the process (the test application is never
// destroyed); the leak checker is told so, once for this binary.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace tranzo {
namespace {

// Stands in for a 1280 x 800 primary screen. The tests derive the window's expected position from
// that width, and a test may change depth, but has to do so before it opens the dialog.
struct FakeScreen final : ui::ScreenInfo {
    int depth = 24;
    std::optional<ui::ScreenMetrics> primaryScreen() const override { return ui::ScreenMetrics{1280, 800, depth}; }
};

// Holds what a window needs. The members are built in the order they are declared: store takes its
// folders from program and images takes the address of resources, so neither may move above the
// member it uses.
class WindowRender : public ::testing::Test {
protected:
    // Runs after the members below are constructed, so whatever needs the Qt application, such as
    // a widget, has to be made in a test body.
    void SetUp() override {
        ui::qt::test::testApplication("tranzo_window_tests");
        picdec::useQtReader();
    }

    // Draws the window as the screen shows it: the window's pixels inside its outline, the
    // backdrop outside.
    QImage onScreen(ui::qt::ShapedWindowWidget& widget) {
        const QImage window = widget.grab().toImage();
        // Leaves a 12 pixel margin on each side, so the 312 x 52 built-in window gives a 336 x 76
        // picture.
        QImage shot(window.size() + QSize(24, 24), QImage::Format_RGB32);
        QPainter p(&shot);
        QLinearGradient backdrop(0, 0, 0, shot.height());
        backdrop.setColorAt(0, QColor(0x8E, 0xA6, 0xBF));
        backdrop.setColorAt(1, QColor(0x5B, 0x73, 0x8C));
        p.fillRect(shot.rect(), backdrop);
        // The mask is in the window's own coordinates, so it moves by the same 12 pixels as the
        // image. The clip comes after the backdrop is filled; set earlier, it would leave the
        // margin and the cut corners unpainted.
        p.setClipRegion(widget.mask().translated(12, 12));
        p.drawImage(12, 12, window);
        return shot;
    }

    // Writes the picture twice, at its own size and three times enlarged. With the variable unset
    // or empty it returns before it touches the disk, so the checks run the same either way.
    void keep(const QImage& shot, const std::string& name) {
        const char* folder = std::getenv("PINOVA_SHOT_DIR");
        if (!folder || !*folder) return;
        std::filesystem::create_directories(folder);
        shot.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
        // The fast transformation repeats pixels instead of blending them, so single outline
        // pixels stay sharp when enlarged.
        shot.scaled(shot.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation)
            .save(QString::fromStdString(std::string(folder) + "/" + name + "-x3.png"));
    }

    platform::testing::ScratchFolder program;
    ui::testing::FakeDesktop desktop;
    FakeScreen screen;
    SettingsStore store{program.path(), program / "Pictures"};
    const platform::Resources& resources = platform::Resources::forProgram();
    ui::qt::Images images{&resources};

    // Builds and initializes the dialog on the fixture's fake desktop and screen. The skin setting
    // and the screen depth have to be in place before the call. The camera answer is captured by
    // value because the dialog outlives this function.
    std::unique_ptr<TranzoDlg> open(bool camera) {
        auto dlg = std::make_unique<TranzoDlg>(
            TranzoDlgContext{resources, screen, store, program.path(), "0.1.0", [camera] { return camera; }},
            desktop.desktop());
        dlg->initialize();
        return dlg;
    }
};

TEST_F(WindowRender, BuiltInLookFollowsItsOutline) {
    const auto dlg = open(true);
    ui::qt::ShapedWindowWidget widget(*dlg, images);
    dlg->bringToFront();
    EXPECT_EQ(widget.size(), QSize(312, 52));
    // The window sits in the top right corner of the fake screen: 1280 - 312 = 968 across, 0 down.
    EXPECT_EQ(widget.pos(), QPoint(1280 - 312, 0));
    const QRegion mask = widget.mask();
    // The rounded outline cuts off the four corner pixels but reaches the middle of each side. The
    // last pixel of a 312 x 52 window is 311, 51.
    for (QPoint outside : {QPoint(0, 0), QPoint(311, 0), QPoint(0, 51), QPoint(311, 51)}) EXPECT_FALSE(mask.contains(outside));
    for (QPoint inside : {QPoint(156, 0), QPoint(0, 26), QPoint(311, 26), QPoint(156, 51)}) EXPECT_TRUE(mask.contains(inside));

    // The Save button's face is drawn at its place, over the window's background.
    const QImage shown = widget.grab().toImage();
    const ui::PictureRef face = pictureFromBitmap(resources.bitmap(311));
    ASSERT_TRUE(face);
    // The button's picture starts at 104, 8 and is 36 pixels wide, so 18, 18 is its middle.
    // Masking with 0xFFFFFF drops the alpha byte, which a grabbed pixel carries.
    EXPECT_EQ(shown.pixel(104 + 18, 8 + 18) & 0xFFFFFF, face->at(18, 18));
    QWidget* save = widget.childWidget(ids::kSaveButton);
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->mask().contains(QPoint(0, 0)));  // a round button
    EXPECT_EQ(save->toolTip(), "Save");
    EXPECT_EQ(widget.childWidget(ids::kMenuButton)->accessibleName(), "Menu");
    keep(onScreen(widget), "builtin");

    // The move goes to the dialog's own button and not through a Qt event, so the next grab shows
    // whether the widget draws the state that the dialog holds.
    dlg->button(ids::kSaveButton).mouseMove({18, 18});
    EXPECT_EQ(widget.grab().toImage().pixel(104 + 18, 8 + 18) & 0xFFFFFF,
              pictureFromBitmap(resources.bitmap(313))->at(18, 18));
    keep(onScreen(widget), "builtin-hover-save");
}

TEST_F(WindowRender, BuiltInLookWithoutCamera) {
    const auto dlg = open(false);
    ui::qt::ShapedWindowWidget widget(*dlg, images);
    dlg->bringToFront();
    const QImage shown = widget.grab().toImage();
    const ui::PictureRef off = pictureFromBitmap(resources.bitmap(384));
    ASSERT_TRUE(off);
    // DrawArt.cpp draws the indicator 64 x 20 at 236, 16, with its lamp centred on 10, 10. The
    // lamp's colour differs between the connected and the unconnected picture, so this one pixel
    // tells them apart.
    EXPECT_EQ(shown.pixel(236 + 10, 16 + 10) & 0xFFFFFF, off->at(10, 10));
    keep(onScreen(widget), "builtin-no-camera");
}

TEST_F(WindowRender, ShippedSkinsTakeTheirSizeAndOutline) {
    // The scratch folder serves as the program folder, so the skins are copied into it and the
    // shipped ones stay untouched.
    std::filesystem::copy(TRANZO_SKINS, program / "Skins", std::filesystem::copy_options::recursive);
    struct Skin {
        const char* file;
        QSize size;
        std::vector<QPoint> outside, inside;
    };
    // The points follow from the outlines. Capsule has ends of radius 48 around 48, 48: the point
    // 8, 8 is about 57 pixels from that centre and so outside, while 1, 48 is 47 away and inside.
    const Skin skins[] = {
        {"Basic.ini", {360, 64}, {{0, 0}, {359, 63}}, {{180, 32}, {180, 0}, {0, 32}}},
        {"Capsule.ini", {250, 96}, {{0, 0}, {8, 8}, {249, 95}}, {{125, 48}, {125, 1}, {1, 48}}},
    };
    for (const int depth : {24, 8})
    for (const Skin& skin : skins) {
        SCOPED_TRACE(std::string(skin.file) + " at " + std::to_string(depth) + " bits");
        // Set before open, so that the dialog starts with this depth; the skins ship one folder of
        // pictures for 24 bits and one for 8.
        screen.depth = depth;
        ASSERT_TRUE(platform::Profile("VEXLO", "VEXLO Tranzo").writeString("Skins", "IntFilePath", program / "Skins/" + skin.file));
        const auto dlg = open(true);
        // Stops here if the skin was not taken up, since the sizes and points below would then be
        // compared with another look.
        ASSERT_TRUE(dlg->usesSkin());
        ui::qt::ShapedWindowWidget widget(*dlg, images);
        dlg->bringToFront();
        EXPECT_EQ(widget.size(), skin.size);
        for (QPoint p : skin.outside) EXPECT_FALSE(widget.mask().contains(p)) << p.x() << "," << p.y();
        for (QPoint p : skin.inside) EXPECT_TRUE(widget.mask().contains(p)) << p.x() << "," << p.y();
        // Four buttons and the connection indicator, the five placed sections that DrawArt.cpp
        // writes into a skin's definition.
        EXPECT_EQ(dlg->children().size(), 5u);
        const std::string stem = std::string(skin.file).substr(0, std::string(skin.file).find('.')) +
                                 (depth == 8 ? "-8bit" : "");
        keep(onScreen(widget), "skin-" + stem);
        // The middle is computed from the button's place because its size depends on the skin: 48
        // pixels in Basic give 24, 24 and 56 in Capsule give 28, 28.
        dlg->button(ids::kSaveButton).mouseMove({dlg->button(ids::kSaveButton).place().width / 2,
                                                 dlg->button(ids::kSaveButton).place().height / 2});
        keep(onScreen(widget), "skin-" + stem + "-hover-save");
    }
}

// At two device pixels per pixel the window is drawn from the skin's 2x images: their detail
// shows (device pixels of one pixel differ), and no key colour shows inside the outline.
TEST_F(WindowRender, ShippedSkinsAndTheBuiltInLookHaveTwiceTheDetailAtScaleTwo) {
    std::filesystem::copy(TRANZO_SKINS, program / "Skins", std::filesystem::copy_options::recursive);
    for (const char* skin : {"Basic.ini", "Capsule.ini", ""}) {
        SCOPED_TRACE(*skin ? skin : "built-in");
        ASSERT_TRUE(platform::Profile("VEXLO", "VEXLO Tranzo")
                        .writeString("Skins", "IntFilePath", *skin ? program / ("Skins/" + std::string(skin)) : std::string()));
        const auto dlg = open(true);
        ui::qt::ShapedWindowWidget widget(*dlg, images);
        dlg->bringToFront();
        // Twice the pixels with a device pixel ratio of 2 keeps the painter in window coordinates,
        // so render fills the whole image with fine detail.
        QImage fine(widget.size() * 2, QImage::Format_RGB32);
        fine.setDevicePixelRatio(2);
        // Pixels that render leaves alone stay black, so they count neither as detail nor as key
        // colour.
        fine.fill(Qt::black);
        widget.render(&fine);
        int split = 0, key = 0;
        // Walks the 2 x 2 blocks that each stand for one window pixel and compares the top left
        // with the bottom right. A picture that was merely doubled has the same colour in both.
        for (int y = 0; y + 1 < fine.height(); y += 2)
            for (int x = 0; x + 1 < fine.width(); x += 2) {
                const QRgb a = fine.pixel(x, y), b = fine.pixel(x + 1, y + 1);
                split += a != b;
                key += (a & 0xFFFFFF) == 0xFF00FF;
            }
        EXPECT_GT(split, 200);  // pixel-doubled art would have none
        EXPECT_EQ(key, 0);
        keep(fine, std::string("x2-") + (*skin ? std::string(skin).substr(0, std::string(skin).find('.')) : "builtin"));
    }
}

// A skin chosen while the window runs looks as it does when the window starts with it, at
// one and at two device pixels per pixel.
TEST_F(WindowRender, ASkinChosenWhileRunningLooksAsAtStart) {
    std::filesystem::copy(TRANZO_SKINS, program / "Skins", std::filesystem::copy_options::recursive);
    // The list is read at depth 24, the depth that FakeScreen starts with. Its order matters,
    // since a position in it is used below as the row to select in the dialog.
    const std::vector<SkinEntry> skins = findSkins(program.path(), 24);
    // Stores the skin before the dialog opens. It uses EXPECT_TRUE because the ASSERT macros
    // return without a value, which a function that returns a dialog does not allow.
    const auto startWith = [&](const std::string& skin) {
        EXPECT_TRUE(platform::Profile("VEXLO", "VEXLO Tranzo")
                        .writeString("Skins", "IntFilePath", skin.empty() ? skin : program / ("Skins/" + skin)));
        return open(true);
    };
    // Takes the window at one and at two device pixels per pixel. Both images are RGB32, so
    // comparing them later depends on the colours and not on the format that grab chose.
    const auto looks = [](ui::qt::ShapedWindowWidget& widget) {
        QImage fine(widget.size() * 2, QImage::Format_RGB32);
        fine.setDevicePixelRatio(2);
        fine.fill(Qt::black);
        widget.render(&fine);
        return std::pair{widget.grab().toImage().convertToFormat(QImage::Format_RGB32), fine};
    };
    const std::pair<std::string, std::string> switches[] = {{"Basic.ini", "Capsule.ini"}, {"Capsule.ini", "Basic.ini"}, {"", "Basic.ini"}};
    for (const auto& [from, to] : switches) {
        SCOPED_TRACE((from.empty() ? "built-in" : from) + " to " + to);
        // The reference window is drawn first and kept alive, because its mask is compared after
        // the switch. Opening the second dialog then overwrites the stored skin with the one to
        // switch from.
        const auto started = startWith(to);
        ui::qt::ShapedWindowWidget startedWidget(*started, images);
        started->bringToFront();
        const auto [atStart, atStartFine] = looks(startedWidget);

        const auto dlg = startWith(from);
        ui::qt::ShapedWindowWidget widget(*dlg, images);
        dlg->bringToFront();
        const auto chosen = std::find_if(skins.begin(), skins.end(), [&](const SkinEntry& e) {
            return std::filesystem::path(e.definition).filename() == to;
        });
        ASSERT_NE(chosen, skins.end());
        // The handler and the menu answer have to be set before the tray click: the click opens
        // the menu, the answer picks the background command, and the handler then works the dialog
        // that appears.
        desktop.onModal(BackgroundDlg::kTemplate, [&](ui::Dialog& d) {
            d.userSelectItem(BackgroundDlg::kList, static_cast<int>(chosen - skins.begin()));
            d.userClick(ui::IDOK);
        });
        desktop.popupAnswers = {ids::kCommandBackground};
        desktop.clickTray(ids::kTrayIconId, ui::TrayEventKind::RightButtonUp);
        EXPECT_EQ(widget.mask(), startedWidget.mask());
        const auto [switched, switchedFine] = looks(widget);
        EXPECT_EQ(switched, atStart);
        EXPECT_EQ(switchedFine, atStartFine);
        const std::string stem = to.substr(0, to.find('.')) + "-from-" + (from.empty() ? "builtin" : from.substr(0, from.find('.')));
        keep(onScreen(widget), "switched-" + stem);
        keep(switchedFine, "x2-switched-" + stem);
    }
}

TEST_F(WindowRender, MenuOffersItsCommands) {
    const auto dlg = open(true);
    // An empty answer closes the menu without a command, so the test only sees what was offered.
    desktop.popupAnswers = {std::nullopt};
    dlg->button(ids::kMenuButton).mouseDown(ui::MouseButton::Left, {5, 5});
    dlg->button(ids::kMenuButton).mouseUp(ui::MouseButton::Left, {5, 5});
    ASSERT_EQ(desktop.popupMenus.size(), 1u);
    QMenu menu;
    ui::qt::fillMenu(menu, desktop.popupMenus[0].entries(), [](unsigned) {});
    ASSERT_EQ(menu.actions().size(), 6);
    EXPECT_EQ(menu.actions()[3]->text(), "&About...");
    EXPECT_TRUE(menu.actions()[3]->isEnabled());
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
    menu.adjustSize();
    keep(menu.grab().toImage(), "menu");
}

TEST_F(WindowRender, AboutBoxShowsTheVersion) {
    const auto dlg = open(true);
    QImage shot;
    QString line;
    // The widget lives only as long as this handler, so the text and the picture are copied out to
    // the locals above for the checks after the click.
    desktop.onModal(ids::kAboutDialog, [&](ui::Dialog& about) {
        ui::qt::DialogWidget window(about, images);
        // Children count as visible only once the window is shown. Without this the loop below
        // would skip them and check nothing.
        window.show();
        line = static_cast<QLabel*>(window.widgetFor(ids::kVersionLine))->text();
        shot = window.grab().toImage();
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->isVisible() || w->geometry().isEmpty()) continue;
            EXPECT_TRUE(window.rect().contains(w->geometry())) << "clipped: " << w->metaObject()->className();
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
                // A label narrower than its size hint cannot show its whole text.
                EXPECT_GE(label->width(), label->sizeHint().width()) << "cut: " << label->text().toStdString();
            }
        }
    });
    desktop.popupAnswers = {ids::kCommandAbout};
    dlg->button(ids::kMenuButton).mouseDown(ui::MouseButton::Left, {5, 5});
    dlg->button(ids::kMenuButton).mouseUp(ui::MouseButton::Left, {5, 5});
    // The version is the 0.1.0 that open passes in. If the handler had not run, line would be
    // empty and shot null.
    EXPECT_EQ(line, "VEXLO Tranzo  Version.0.1.0");
    ASSERT_FALSE(shot.isNull());
    keep(shot, "about");
}

}  // namespace
}  // namespace tranzo
