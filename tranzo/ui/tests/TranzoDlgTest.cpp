/*
 * Covers the main window apart from saving: its built-in and skinned layouts, its menus, how it
 * hides or minimizes, and what it stores when it closes. A test first sets the profile, skin
 * files, screen or camera flag and then calls open(), which builds and initializes the window from
 * them. After that it acts through the buttons and the fake desktop, which answers menus and
 * dialogs from what the test has queued and keeps a record of what was shown. Position and
 * transfer status are read back from the profile once the window has closed.
 */
#include "tranzo/ui/TranzoDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "picdec/testing/BmpFile.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestFiles.h"
#include "tranzo/ui/TranzoIds.h"
#include "ui/model/testing/FakeDesktop.h"

namespace tranzo {
namespace {

using platform::testing::ScratchFolder;
using ui::testing::FakeDesktop;

// The metrics can be changed, so one test can open windows on screens of different size and depth.
struct FakeScreen final : ui::ScreenInfo {
    std::optional<ui::ScreenMetrics> metrics = ui::ScreenMetrics{1024, 768, 24};
    std::optional<ui::ScreenMetrics> primaryScreen() const override { return metrics; }
};

platform::Profile profile() { return platform::Profile("VEXLO", "VEXLO Tranzo"); }

void writeBmp(const std::string& path, int w, int h, std::uint32_t colour) {
    std::vector<std::uint32_t> pixels(std::size_t(w) * h, colour);
    // The picture must have at least one pixel. Just this one takes the key colour, so (0, 0) is
    // outside the outline and (1, 0) already inside.
    pixels[0] = 0xFF00FF;  // the top left corner lies outside
    const auto bytes = picdec::testing::bmp24(w, h, pixels);
    platform::testing::writeText(path, std::string(bytes.begin(), bytes.end()));
}

class TranzoDlgTest : public ::testing::Test {
protected:
    ScratchFolder program;
    FakeDesktop desktop;
    FakeScreen screen;
    bool camera = false;
    SettingsStore store{program.path(), program / "Pictures"};

    // The context ends without download parts, unlike the one for save tests, and in this setup
    // the Options command is found disabled.
    std::unique_ptr<TranzoDlg> open() {
        auto dlg = std::make_unique<TranzoDlg>(
            TranzoDlgContext{platform::Resources::forProgram(), screen, store, program.path(), "1.2.3",
                             [this] { return camera; }},
            desktop.desktop());
        dlg->initialize();
        return dlg;
    }

    // A skin of 100 x 40 whose Save button has images in the 8-bit folder only.
    void writeSkin() {
        // The buttons have no width or height here, so Save has to take its 20 x 10 from its
        // picture. Both folders get a background, because the window needs one at either depth.
        platform::testing::writeText(program / "Skins/Tiny.ini",
                                     "[SkinInfo]\nname=Tiny\nfolder8=T8\nfolder24=T24\nxsize=100\nysize=40\n"
                                     "[Base]\nnormal=back.bmp\n[Save1]\nxpos=30\nypos=5\nnormal=save.bmp\nclick=NULL\n"
                                     "[Menu]\nxpos=2\nypos=2\nnormal=missing.bmp\n");
        for (const char* folder : {"T8", "T24"}) writeBmp(program / "Skins/" + folder + "/back.bmp", 100, 40, 0x202020);
        writeBmp(program / "Skins/T8/save.bmp", 20, 10, 0x00AA00);
        // Selects the skin for windows opened from now on, so writeSkin() belongs before open().
        ASSERT_TRUE(profile().writeString("Skins", "IntFilePath", program / "Skins/Tiny.ini"));
    }
};

TEST_F(TranzoDlgTest, BuiltInLayoutInTheTopRightCorner) {
    const auto dlg = open();
    EXPECT_FALSE(dlg->usesSkin());
    // With nothing stored, the window sits against the right edge: 1024 - 312 = 712.
    EXPECT_EQ(dlg->geometry(), (ui::PixelRect{1024 - 312, 0, 312, 52}));
    EXPECT_EQ(dlg->caption(), "VEXLO Tranzo");
    ASSERT_TRUE(dlg->outline());
    EXPECT_FALSE(dlg->outline()->contains({0, 0}));  // rounded corner
    // The middle of the 312 x 52 window.
    EXPECT_TRUE(dlg->outline()->contains({156, 26}));
    struct Expected {
        int id, x, y;
        const char* tooltip;
        const char* name;
    };
    // Menu and Minimize have no caption and so no tooltip, but still need a name for
    // accessibility. The indicator's name tells its state, while its tooltip keeps the caption.
    const Expected buttons[] = {{ids::kMenuButton, 12, 8, "", "Menu"},
                                {ids::kMinimizeButton, 204, 8, "", "Minimize"},
                                {ids::kSaveButton, 104, 8, "Save", "Save"},
                                {ids::kApplicationButton, 144, 8, "Application", "Application"},
                                {ids::kConnectButton, 236, 16, "Camera is being connected", "No camera connected"}};
    ASSERT_EQ(dlg->children().size(), 5u);
    for (const Expected& e : buttons) {
        SCOPED_TRACE(e.id);
        SkinnedButton& b = dlg->button(e.id);
        EXPECT_TRUE(b.created());
        EXPECT_EQ(b.place().x, e.x);
        EXPECT_EQ(b.place().y, e.y);
        // The built-in picture sizes are not fixed by this test; a width above 0 shows that a
        // picture was loaded.
        EXPECT_GT(b.place().width, 0);
        EXPECT_EQ(b.tooltip(), e.tooltip);
        EXPECT_EQ(b.accessibleName(), e.name);
    }
    EXPECT_FALSE(dlg->button(ids::kConnectButton).enabled());  // no camera
    ASSERT_EQ(desktop.trayIcons.count(ids::kTrayIconId), 1u);
    EXPECT_EQ(desktop.trayIcons[ids::kTrayIconId].tip, "VEXLO Tranzo");
    EXPECT_FALSE(dlg->visible());
    // With an icon in the notification area the window can stay hidden at start, since the icon
    // brings it back.
    EXPECT_FALSE(dlg->showsAtStart(false));
}

TEST_F(TranzoDlgTest, TheIndicatorLightsWhenTheCameraIsThere) {
    camera = true;
    EXPECT_TRUE(open()->button(ids::kConnectButton).enabled());
}

TEST_F(TranzoDlgTest, SkinLayoutTakesTheFolderOfTheScreenDepth) {
    writeSkin();
    // A stored position beyond the screen is pulled back until the window fits: 800 - 100 = 700.
    ASSERT_TRUE(profile().writeInt("Skins", "xPosition", 5000));
    for (int depth : {8, 24}) {
        SCOPED_TRACE(depth);
        // The depth is set before opening, as it decides which image folder the new window uses.
        screen.metrics = ui::ScreenMetrics{800, 600, depth};
        const auto dlg = open();
        ASSERT_TRUE(dlg->usesSkin());
        EXPECT_EQ(dlg->geometry(), (ui::PixelRect{700, 0, 100, 40}));
        ASSERT_TRUE(dlg->outline());
        EXPECT_FALSE(dlg->outline()->contains({0, 0}));
        EXPECT_TRUE(dlg->outline()->contains({1, 0}));
        // Only the 8-bit folder has the Save button's picture; the Menu picture is missing.
        EXPECT_EQ(dlg->button(ids::kSaveButton).created(), depth == 8);
        // A picture that cannot be found costs only its own button; the rest of the skin is still
        // used.
        EXPECT_FALSE(dlg->button(ids::kMenuButton).created());
        if (depth == 8) {
            const SkinnedButton& save = dlg->button(ids::kSaveButton);
            EXPECT_EQ(save.place(), (ui::PixelRect{30, 5, 20, 10}));
            // The button's outline counts from its own corner, so (0, 0) is the key-coloured pixel
            // of its picture, not a point of the window.
            EXPECT_FALSE(save.outline().contains({0, 0}));
            EXPECT_EQ(save.tooltip(), "Save");
        }
    }
}

TEST_F(TranzoDlgTest, MenuButtonOpensItsMenuAndExitSavesTheWindowCorner) {
    const auto dlg = open();
    // Only a reported position is stored on exit. These numbers differ from the default corner, so
    // the check below can tell the two apart.
    dlg->placedAt(300, 40);  // where the window system put it
    dlg->button(ids::kMenuButton).mouseDown(ui::MouseButton::Right, {10, 10});
    dlg->button(ids::kMenuButton).mouseUp(ui::MouseButton::Right, {10, 10});
    EXPECT_TRUE(desktop.popupMenus.empty());  // a right click only resets the buttons

    std::string versionLine;
    // The text is copied while the dialog is up, because the dialog is handed over only for the
    // length of this call.
    desktop.onModal(ids::kAboutDialog, [&](ui::Dialog& about) { versionLine = about.control(ids::kVersionLine).text(); });
    // One answer for each pass of the loop below: About first, which leaves the window open, then
    // Exit.
    desktop.popupAnswers = {ids::kCommandAbout, ids::kCommandExit};
    for (int i = 0; i < 2; ++i) {
        dlg->button(ids::kMenuButton).mouseDown(ui::MouseButton::Left, {10, 10});
        dlg->button(ids::kMenuButton).mouseUp(ui::MouseButton::Left, {10, 10});
    }
    ASSERT_EQ(desktop.popupMenus.size(), 2u);
    const ui::Menu& menu = desktop.popupMenus[0];
    ASSERT_TRUE(menu.find(ids::kCommandAbout) && menu.find(ids::kCommandExit));
    EXPECT_TRUE(menu.find(ids::kCommandAbout)->enabled);
    EXPECT_FALSE(menu.find(ids::kCommandOptions)->enabled);  // not part of this window yet
    EXPECT_EQ(desktop.modalRuns, std::vector<unsigned>{ids::kAboutDialog});
    EXPECT_EQ(versionLine, "VEXLO Tranzo  Version.1.2.3");

    EXPECT_TRUE(dlg->ended());
    // Exit also takes the icon away, so no dead entry is left in the notification area.
    EXPECT_TRUE(desktop.trayIcons.empty());
    EXPECT_EQ(profile().getInt("Skins", "xPosition", 0), 300u);
    EXPECT_EQ(profile().getInt("Skins", "yPosition", 0), 40u);
    // The status must have been written as 0, since a missing value would read as 9.
    EXPECT_EQ(profile().getInt("Transfer", "Status", 9), 0u);
    EXPECT_FALSE(dlg->button(ids::kMenuButton).held());
}

TEST_F(TranzoDlgTest, PressingMenuOpensItBelowTheButton) {
    const auto dlg = open();
    dlg->placedAt(300, 40);
    // The empty answer is a menu closed without a choice, so only its opening and place are
    // checked.
    desktop.popupAnswers = {std::nullopt};
    dlg->button(ids::kMenuButton).press();
    ASSERT_EQ(desktop.popupMenus.size(), 1u);
    EXPECT_TRUE(desktop.popupMenus[0].find(ids::kCommandAbout));
    const ui::PixelRect place = dlg->button(ids::kMenuButton).place();
    // The button's place is relative to the window and the menu's to the screen, so the window
    // corner is added. The menu starts at the button's left edge, just under its bottom edge.
    EXPECT_EQ(desktop.popupPlaces[0], (ui::PixelPoint{300 + place.x, 40 + place.y + place.height}));
}

TEST_F(TranzoDlgTest, AWindowNeverPlacedKeepsTheStoredCorner) {
    ASSERT_TRUE(profile().writeInt("Skins", "xPosition", 77));
    // No position was ever reported, so closing must not overwrite the stored 77 with a corner the
    // window never had.
    open()->closeFromOutside();
    EXPECT_EQ(profile().getInt("Skins", "xPosition", 0), 77u);
}

TEST_F(TranzoDlgTest, NotificationAreaIconShowsTheWindowAndItsMenu) {
    const auto dlg = open();
    desktop.clickTray(ids::kTrayIconId, ui::TrayEventKind::LeftButtonDown);
    EXPECT_TRUE(dlg->visible());
    desktop.popupAnswers = {std::nullopt};
    desktop.clickTray(ids::kTrayIconId, ui::TrayEventKind::RightButtonUp);
    ASSERT_EQ(desktop.popupMenus.size(), 1u);
    EXPECT_TRUE(desktop.popupMenus[0].find(ids::kCommandBackground));
    EXPECT_FALSE(dlg->ended());

    // Where the desktop shows the icon's menu itself, it has menu 103 with its separators.
    const std::optional<ui::Menu>& trayMenu = desktop.trayIcons.at(ids::kTrayIconId).menu;
    ASSERT_TRUE(trayMenu);
    EXPECT_TRUE(trayMenu->find(ids::kCommandExit));
    EXPECT_TRUE(std::any_of(trayMenu->entries().begin(), trayMenu->entries().end(),
                            [](const ui::MenuEntry& e) { return e.kind == platform::MenuItemKind::Separator; }));
    // When the desktop shows the menu itself, the choice arrives as a command and must lead to the
    // same dialog as a choice from the window's own menu.
    desktop.clickTray(ids::kTrayIconId, ui::TrayEventKind::Command, ids::kCommandAbout);
    EXPECT_EQ(desktop.modalRuns, std::vector<unsigned>{ids::kAboutDialog});

    dlg->button(ids::kMinimizeButton).press();
    // With an icon to bring it back, the window hides and is not minimized; without one it has to
    // minimize, as the next test shows.
    EXPECT_FALSE(dlg->visible());
    EXPECT_FALSE(dlg->minimized());
}

TEST_F(TranzoDlgTest, WithoutANotificationAreaTheWindowShowsAndMinimizes) {
    desktop.trayAvailable = false;
    const auto dlg = open();
    // Nothing else could bring a hidden window up, so it shows at start even when the caller
    // passes false.
    EXPECT_TRUE(dlg->showsAtStart(false));
    dlg->bringToFront();
    dlg->button(ids::kMinimizeButton).press();
    EXPECT_TRUE(dlg->minimized());
}

TEST_F(TranzoDlgTest, EveryPointMovesTheWindowButTheRightStrip) {
    const auto dlg = open();
    // Points come in pairs on both sides of each border. The strip covers x 309 to 311 and y 21 to
    // 31; 308, 20 and 32 lie just outside it and move the window.
    const std::pair<ui::PixelPoint, ui::HitArea> cases[] = {
        {{0, 0}, ui::HitArea::Caption},    {{150, 26}, ui::HitArea::Caption}, {{311, 26}, ui::HitArea::Client},
        {{309, 26}, ui::HitArea::Client},  {{308, 26}, ui::HitArea::Caption}, {{311, 20}, ui::HitArea::Caption},
        {{311, 21}, ui::HitArea::Client},  {{311, 31}, ui::HitArea::Client},  {{311, 32}, ui::HitArea::Caption},
    };
    for (const auto& [point, area] : cases) EXPECT_EQ(dlg->hitTest(point), area) << point.x << "," << point.y;
    // Enter and Escape usually close a dialog, but this one is the main window and must stay open.
    dlg->userEnter();
    dlg->userEscape();
    EXPECT_FALSE(dlg->ended());
}

}  // namespace
}  // namespace tranzo
