/*
 * Runs whole saves through the main window, with camera, event pump, program starter and pauses
 * replaced by fakes but with real files in a scratch folder. A test opens the window, then either
 * changes the camera's presence and reports it through devicesChanged(), or presses a button. The
 * save runs to its end inside that call, so files, messages and started programs can be checked as
 * soon as it returns. To act in the middle of a save, a test hooks the pump, which the save drains
 * while it works. Settings and the published transfer status go through the profile, which tests
 * and window share.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "camlink/Dates.h"
#include "camlink/XifFiles.h"
#include "camlink/fake/FakeCamLink.h"
#include "camlink/tests/TestFiles.h"
#include "picdec/testing/BmpFile.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestFiles.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/ui/OptionDlg.h"
#include "tranzo/ui/TranzoDlg.h"
#include "tranzo/ui/TranzoIds.h"
#include "ui/model/testing/FakeDesktop.h"

namespace tranzo {
namespace {

using camlink::fake::CamOp;
using camlink::fake::FakeFile;
using platform::testing::ScratchFolder;
using platform::testing::writeText;
using ui::testing::FakeDesktop;
namespace fs = std::filesystem;

// The width of 1024 is what the expected window position is counted from, and the depth of 24
// makes a skin use its folder24 images.
struct FakeScreen final : ui::ScreenInfo {
    std::optional<ui::ScreenMetrics> primaryScreen() const override { return ui::ScreenMetrics{1024, 768, 24}; }
};

// Gives a test its foothold inside a running save: whatever is in during runs at each drain. By
// default it does nothing.
struct ScriptedPump final : EventPump {
    std::function<void()> during = [] {};
    void drain() override { during(); }
};

// Keeps the argument lists and reports success, so no program is really launched.
struct RecordingStarter final : ProgramStarter {
    std::vector<std::vector<std::string>> started;
    bool start(const std::vector<std::string>& argv) override {
        started.push_back(argv);
        return true;
    }
};

platform::Profile profile() { return platform::Profile("VEXLO", "VEXLO Tranzo"); }

class TranzoDlgSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dest);
        // The viewer has to exist as an executable file for the application button to start it;
        // tests that delete it get message 4028 instead.
        writeText(viewer, "#!/bin/sh\n");
        ::chmod(viewer.c_str(), 0755);
        ASSERT_TRUE(profile().writeString("SaveInfo1", "SaveFolder", dest));
        // The image data and the file entry carry the same date, 1 May 2024, which is where the
        // folder name 20240501 in the tests comes from.
        camera.addFile(FakeFile("VIMG0001.JPG", camlink::FileKind::JpegImage,
                                camlink::test::jpeg(camlink::test::tiffBlock(false, {}, {{0x9003, "2024:05:01 10:00:00"}})))
                           .datedAt({2024, 5, 1, 10, 0, 0}));
    }

    // Presence is passed as a function reading the member, so a test can plug the camera in or out
    // after opening. Settings a test needs changed are written before it calls this.
    std::unique_ptr<TranzoDlg> open() {
        auto dlg = std::make_unique<TranzoDlg>(TranzoDlgContext{platform::Resources::forProgram(), screen, store,
                                                                program.path(), "1.0", [this] { return present; },
                                                                &parts},
                                               desktop.desktop());
        dlg->initialize();
        return dlg;
    }

    // Boxes are recognised by comparing their text with these five resource strings, and their
    // order is kept. A box with any other text is left out without notice, so a test for another
    // message has to add its id here.
    std::vector<unsigned> messageIds() const {
        std::vector<unsigned> ids;
        for (const auto& box : desktop.messageBoxes)
            for (unsigned id : {3005u, 4001u, 4016u, 4018u, 4028u})
                if (box.text == platform::Resources::forProgram().string(id)) ids.push_back(id);
        return ids;
    }

    // The folder comes first because the paths and the store below are made from it, and the
    // download parts come after the fakes they are built from.
    ScratchFolder program;
    const std::string dest = program / "Pictures";
    const std::string viewer = program / "pview";
    FakeDesktop desktop;
    FakeScreen screen;
    SettingsStore store{program.path(), dest};
    camlink::fake::FakeCamLink camera;
    camlink::XifFiles xif;
    camlink::CommPortParams params{10, 3, {7, 1}};
    ScriptedPump pump;
    RecordingStarter starter;
    std::vector<std::chrono::milliseconds> waits;
    // Pauses are noted instead of slept, which keeps the tests fast and lets them check the
    // requested length.
    DownloadParts parts{camera, xif, params, pump, starter,
                        [this](std::chrono::milliseconds pause) { waits.push_back(pause); }, {}};
    bool present = false;
};

TEST_F(TranzoDlgSaveTest, PluggingInSavesOpensTheViewerAndUnpluggingHides) {
    const auto dlg = open();
    EXPECT_EQ(dlg->connectionState(), 2);
    EXPECT_TRUE(dlg->button(ids::kApplicationButton).acceptsDrops());  // the default viewer takes drops

    present = true;
    dlg->devicesChanged();
    // One pause of a second is asked for after the camera appears, and no other during the whole
    // save.
    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000)});
    EXPECT_TRUE(dlg->visible());
    EXPECT_TRUE(dlg->button(ids::kConnectButton).enabled());
    EXPECT_TRUE(fs::exists(dest + "/20240501/VIMG0001.JPG"));
    // The viewer gets the folder of the day that was just filled, not the destination above it.
    EXPECT_EQ(starter.started, (std::vector<std::vector<std::string>>{{viewer, dest + "/20240501"}}));
    EXPECT_TRUE(dlg->noticeOpen());
    // The default of 9 is a value no test expects, so a status that was never written fails here.
    EXPECT_EQ(profile().getInt("Transfer", "Status", 9), 2u);
    EXPECT_EQ(camera.openHandles(), 0u);
    EXPECT_FALSE(dlg->busy());

    dlg->devicesChanged();  // nothing changed: no second save
    // One save opens the port once, so a count still at 1 means that the second notice started
    // nothing.
    EXPECT_EQ(camera.count(CamOp::OpenCommPort), 1);

    present = false;
    dlg->devicesChanged();
    EXPECT_FALSE(dlg->visible());
    EXPECT_FALSE(dlg->button(ids::kConnectButton).enabled());
    EXPECT_FALSE(dlg->noticeOpen());
}

TEST_F(TranzoDlgSaveTest, UnpluggingWithoutANotificationAreaMinimizesAndTheIndicatorSaysWhy) {
    desktop.trayAvailable = false;
    const auto dlg = open();
    // The reference stays good through plugging in and out, because the same button is kept and
    // only its state and accessible name change.
    const ui::ShapedChild& indicator = dlg->button(ids::kConnectButton);
    EXPECT_EQ(indicator.accessibleName(), "No camera connected");
    EXPECT_EQ(indicator.tooltip(), "Camera is being connected");  // the tooltip stays the caption
    present = true;
    dlg->devicesChanged();
    EXPECT_EQ(indicator.accessibleName(), "Camera connected");
    present = false;
    dlg->devicesChanged();
    EXPECT_TRUE(dlg->visible());  // a hidden window could not be found again
    EXPECT_TRUE(dlg->minimized());
    EXPECT_EQ(indicator.accessibleName(), "No camera connected");
}

TEST_F(TranzoDlgSaveTest, WithoutAutomaticSavingOnlyTheIndicatorLights) {
    ASSERT_TRUE(profile().writeInt("SaveInfo1", "SaveAuto", 0));
    present = true;  // already there at start: no save either way
    const auto dlg = open();
    EXPECT_TRUE(dlg->button(ids::kConnectButton).enabled());
    present = false;
    // The camera is taken away and brought back because its arrival is what starts an automatic
    // save; without the change the test would prove nothing.
    dlg->devicesChanged();
    present = true;
    dlg->devicesChanged();
    EXPECT_TRUE(dlg->button(ids::kConnectButton).enabled());
    EXPECT_FALSE(dlg->visible());
    EXPECT_EQ(camera.count(CamOp::OpenCommPort), 0);
}

TEST_F(TranzoDlgSaveTest, DuringASaveCommandsWaitAndExitCancelsFirst) {
    camera.addFile(FakeFile("VIMG0002.JPG", camlink::FileKind::JpegImage, camlink::test::jpeg()).datedAt({2024, 5, 1, 11, 0, 0}));
    const auto dlg = open();
    bool done = false;
    desktop.popupAnswers = {ids::kCommandExit};
    pump.during = [&] {
        // The pump is drained more than once in a save, but the actions must run once. The flag is
        // set before them, so a drain nested inside them would return at once.
        if (done) return;  // the progress is up and the files are on their way
        done = true;
        EXPECT_EQ(profile().getInt("Transfer", "Status", 9), 1u);  // published while the camera is open
        dlg->button(ids::kSaveButton).press();  // a second Save does nothing
        present = true;
        dlg->devicesChanged();                  // ignored while busy
        // This click opens the menu, which is answered with Exit while the save is still running
        // further up the stack.
        dlg->button(ids::kMenuButton).mouseDown(ui::MouseButton::Left, {5, 5});
        dlg->button(ids::kMenuButton).mouseUp(ui::MouseButton::Left, {5, 5});
    };
    std::optional<ui::Menu> trayMenuDuringSave;
    // The first hook is copied out before it is replaced: calling pump.during from inside the new
    // one would make it call itself.
    const auto during = pump.during;
    pump.during = [&] {
        // The menu is copied before the inner hook runs, because Exit takes the icon away. The
        // count is checked first since at() throws for a missing icon.
        if (!trayMenuDuringSave && desktop.trayIcons.count(ids::kTrayIconId))
            trayMenuDuringSave = desktop.trayIcons.at(ids::kTrayIconId).menu;
        during();
    };
    // Options is enabled before the save, so finding it disabled below is the work of the save.
    ASSERT_TRUE(desktop.trayIcons.at(ids::kTrayIconId).menu->find(ids::kCommandOptions)->enabled);
    // Everything from opening the camera to closing the window happens inside this call, the hook
    // included.
    dlg->button(ids::kSaveButton).press();
    ASSERT_EQ(desktop.popupMenus.size(), 1u);
    EXPECT_FALSE(desktop.popupMenus[0].find(ids::kCommandOptions)->enabled);
    EXPECT_FALSE(desktop.popupMenus[0].find(ids::kCommandBackground)->enabled);
    ASSERT_TRUE(trayMenuDuringSave);  // the desktop's copy of the tray menu follows
    EXPECT_FALSE(trayMenuDuringSave->find(ids::kCommandOptions)->enabled);
    EXPECT_TRUE(trayMenuDuringSave->find(ids::kCommandAbout)->enabled);
    // Neither the second press of Save nor the device notice during the save opened the port
    // again.
    EXPECT_EQ(camera.count(CamOp::OpenCommPort), 1);
    EXPECT_TRUE(platform::testing::namesIn(dest).empty());  // cancelled before the first file was in place
    EXPECT_TRUE(dlg->ended());                           // and closed once the save had unwound
    EXPECT_TRUE(starter.started.empty());
    EXPECT_EQ(profile().getInt("Transfer", "Status", 9), 0u);
    EXPECT_EQ(camera.openHandles(), 0u);
}

TEST_F(TranzoDlgSaveTest, TheApplicationButtonAndDroppedFiles) {
    const auto dlg = open();
    dlg->button(ids::kApplicationButton).press();
    // Each path is an argument of its own, so the space in the first needs no quoting, and both
    // files go to one start of the viewer.
    dlg->button(ids::kApplicationButton).filesDropped({"/pics/a b.jpg", "/pics/c.jpg"});
    EXPECT_EQ(starter.started, (std::vector<std::vector<std::string>>{
                                   {viewer, dest}, {viewer, "/pics/a b.jpg", "/pics/c.jpg"}}));

    // The window is already open, so the missing viewer has to be noticed when the button is
    // pressed, not at start.
    fs::remove(viewer);
    dlg->button(ids::kApplicationButton).press();
    EXPECT_EQ(messageIds(), std::vector<unsigned>{4028});

    // Not set up: Yes opens the options.
    ASSERT_TRUE(profile().writeString("ApplicationInfo1", "AplLinkPath", ""));
    // A second window is opened because the first was set up while the application was still
    // configured.
    const auto unset = open();
    desktop.answers = {ui::IDYES};
    unset->button(ids::kApplicationButton).press();
    EXPECT_EQ(desktop.modalRuns, std::vector<unsigned>{OptionDlg::kTemplate});
}

TEST_F(TranzoDlgSaveTest, ASaveWithoutItsApplicationSaysSoBeforeTheNotice) {
    fs::remove(viewer);
    const auto dlg = open();
    // A missing viewer does not undo the save: the message comes first and the notice of the
    // finished save still opens.
    dlg->button(ids::kSaveButton).press();
    EXPECT_EQ(messageIds(), std::vector<unsigned>{4028});
    EXPECT_TRUE(dlg->noticeOpen());
    // The same camera again: everything was imported before.
    dlg->button(ids::kSaveButton).press();
    // Messages add up over the test, so 4028 is the one from the first save. The second adds only
    // 4018, since with nothing new there is no folder to show.
    EXPECT_EQ(messageIds(), (std::vector<unsigned>{4028, 4018}));
    EXPECT_FALSE(dlg->noticeOpen());
}

TEST_F(TranzoDlgSaveTest, TheBackgroundCommandSwitchesTheSkin) {
    const auto dlg = open();
    desktop.popupAnswers = {ids::kCommandBackground};
    desktop.clickTray(ids::kTrayIconId, ui::TrayEventKind::RightButtonUp);
    EXPECT_EQ(desktop.messageBoxes.back().text, platform::Resources::forProgram().string(4017));  // no Skins folder

    // No pixel has the key colour, so the window's outline is the full 40 x 20.
    std::vector<std::uint32_t> pixels(40 * 20, 0x303030);
    const auto back = picdec::testing::bmp24(40, 20, pixels);
    const auto face = picdec::testing::bmp24(8, 8, std::vector<std::uint32_t>(64, 0x00AA00));
    writeText(program / "Skins/Small.ini",
              "[SkinInfo]\nname=Small\nfolder24=S\nxsize=40\nysize=20\n[Base]\nnormal=b.bmp\n"
              "[Save1]\nxpos=3\nypos=4\nwidth=8\nheight=8\nnormal=f.bmp\n");
    writeText(program / "Skins/S/b.bmp", std::string(back.begin(), back.end()));
    writeText(program / "Skins/S/f.bmp", std::string(face.begin(), face.end()));
    // Confirms the skin dialog as it stands; Small.ini is the only skin in the folder.
    desktop.onModal(121, [](ui::Dialog& d) { d.userClick(ui::IDOK); });
    desktop.popupAnswers = {ids::kCommandBackground};
    desktop.clickTray(ids::kTrayIconId, ui::TrayEventKind::RightButtonUp);
    // The right edge is kept rather than the left: at a width of 40 the window starts at 1024 - 40
    // = 984.
    EXPECT_EQ(dlg->geometry(), (ui::PixelRect{1024 - 40, 0, 40, 20}));  // still at the top right
    EXPECT_EQ(dlg->button(ids::kSaveButton).place(), (ui::PixelRect{3, 4, 8, 8}));
    EXPECT_EQ(profile().getString("Skins", "IntFilePath", ""), program / "Skins/Small.ini");
}

}  // namespace
}  // namespace tranzo
