/*
 * Drives the option and background dialogs as a user would and checks what they hand back. For the
 * options, the fixture supplies settings, a fake camera link and a `run` helper that plays a
 * script inside the modal loop; the test then reads the result from the dialog, which outlives the
 * loop. The skin test writes real definition files to a scratch folder, lists them with
 * `findSkins` and gives the list to the dialog. Two small tests cover the address text and the
 * placing of the preview picture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "camlink/fake/FakeCamLink.h"
#include "picdec/testing/BmpFile.h"
#include "platform/testing/TestFiles.h"
#include "tranzo/ui/BackgroundDlg.h"
#include "tranzo/ui/OptionDlg.h"
#include "ui/model/testing/FakeDesktop.h"

namespace tranzo {
namespace {

using platform::testing::ScratchFolder;
using platform::testing::writeText;
using ui::testing::FakeDesktop;

const platform::Resources& resources() { return platform::Resources::forProgram(); }

class OptionDlgTest : public ::testing::Test {
protected:
    OptionDlgTest() {
        settings.save.saveFolder = "/pictures";
        settings.save.autoSave = 1;
        settings.save.autoCreate = 1;
        // With `autoCreate` at 1, type 0 selects a folder per save and type 1 a folder per date,
        // as the first test shows by switching from one to the other.
        settings.save.autoCreateType = 0;
        settings.save.duplicateRead = 1;
        settings.saveHistory = {"/pictures", "/older"};
        settings.aplHistory = {"/usr/bin/viewer"};
    }

    // Runs the dialog with `script`; answers its result.
    int run(std::function<void(ui::Dialog&)> script) {
        // Each run builds a new dialog from the unchanged `settings` and keeps it in the fixture,
        // so `save()` and `appLink()` can still be read after the loop has ended.
        dialog = std::make_unique<OptionDlg>(*resources().dialog(OptionDlg::kTemplate), desktop.desktop(), resources(),
                                             camera, settings);
        // The script has to be registered before `doModal`, which plays it and returns only when
        // the dialog is done.
        desktop.onModal(OptionDlg::kTemplate, std::move(script));
        return dialog->doModal();
    }

    ScratchFolder folder;
    FakeDesktop desktop;
    camlink::fake::FakeCamLink camera;
    StoredSettings settings;
    std::unique_ptr<OptionDlg> dialog;
};

TEST_F(OptionDlgTest, OpensOnTheSettingsAndHandsThemBackOnOk) {
    const std::string app = folder / "viewer";
    writeText(app, "x");
    ::chmod(app.c_str(), 0755);
    const int result = run([&](ui::Dialog& d) {
        EXPECT_TRUE(d.control(OptionDlg::kSaveAuto).checked());
        EXPECT_EQ(d.control(OptionDlg::kSaveFolder).items().size(), 2u);
        EXPECT_EQ(d.control(OptionDlg::kSaveFolder).text(), "/pictures");
        EXPECT_TRUE(d.control(OptionDlg::kPerSave).checked());
        EXPECT_FALSE(d.control(OptionDlg::kDuplicate).enabled());  // a folder per save saves everything
        EXPECT_EQ(d.control(OptionDlg::kAddress).text(), "0.0.0.0");
        d.userClick(OptionDlg::kPerDate);
        EXPECT_TRUE(d.control(OptionDlg::kDuplicate).enabled());
        EXPECT_TRUE(d.control(OptionDlg::kDuplicate).checked());  // its check survived
        // Typing 300 characters shows that the field cuts input at `kTextLimit`.
        d.userType(OptionDlg::kSaveFolder, std::string(300, 'x'));
        EXPECT_EQ(d.control(OptionDlg::kSaveFolder).text().size(), OptionDlg::kTextLimit);
        d.userSetText(OptionDlg::kSaveFolder, "/new");
        d.userSetText(OptionDlg::kLinkPath, app);
        d.userSetText(OptionDlg::kAddress, "192.168.1.20");
        d.userClick(ui::IDOK);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dialog->save().saveFolder, "/new");
    EXPECT_EQ(dialog->save().autoCreate, 1);
    EXPECT_EQ(dialog->save().autoCreateType, 1);
    // The first part of the address goes into the highest byte: 192, 168, 1 and 20 are C0, A8, 01
    // and 14 in hex.
    EXPECT_EQ(dialog->save().ipAddress, 0xC0A80114u);
    EXPECT_EQ(dialog->appLink().linkPath, app);
    // OK also passes the address on to the camera link, not only into the settings.
    EXPECT_EQ(camera.cameraAddress(), "192.168.1.20");
}

TEST_F(OptionDlgTest, TheApplicationMustBeAnExistingProgram) {
    const std::string text = folder / "notes.txt";
    writeText(text, "x");
    struct Case {
        std::string path;
        std::vector<std::string> messages;
        int result;
    };
    // A refused path shows its message and the OK does not go through, so the run ends with
    // `IDCANCEL`.
    const Case cases[] = {
        {folder / "missing", {std::string(resources().string(4028))}, ui::IDCANCEL},
        {text, {std::string(resources().string(3002))}, ui::IDCANCEL},  // not executable
        {"", {}, ui::IDOK},                                           // no application at all
    };
    for (const Case& c : cases) {
        // The desktop is shared by all cases, so boxes from the previous one are dropped first.
        desktop.messageBoxes.clear();
        const int result = run([&](ui::Dialog& d) {
            d.userSetText(OptionDlg::kLinkPath, c.path);
            d.userClick(ui::IDOK);
        });
        std::vector<std::string> texts;
        for (const auto& box : desktop.messageBoxes) texts.push_back(box.text);
        EXPECT_EQ(texts, c.messages) << c.path;
        EXPECT_EQ(result, c.result) << c.path;
    }
    EXPECT_EQ(camera.cameraAddress(), "");  // 0.0.0.0 is no LAN camera
}

TEST_F(OptionDlgTest, BrowsingFillsTheFields) {
    desktop.folderAnswers = {std::string("/media/card")};
    desktop.fileAnswers = {std::string("/usr/bin/eog")};
    run([&](ui::Dialog& d) {
        d.userClick(OptionDlg::kBrowseFolder);
        d.userClick(OptionDlg::kBrowseLink);
        EXPECT_EQ(d.control(OptionDlg::kSaveFolder).text(), "/media/card");
        EXPECT_EQ(d.control(OptionDlg::kLinkPath).text(), "/usr/bin/eog");
    });
    ASSERT_EQ(desktop.folderRequests.size(), 1u);
    // Browsing starts from the values in use: the save folder itself, and for the program the
    // folder that holds the linked file, so "/usr/bin/viewer" gives "/usr/bin".
    EXPECT_EQ(desktop.folderRequests[0].initialFolder, "/pictures");
    EXPECT_EQ(desktop.folderRequests[0].title, "Destination settings");
    ASSERT_EQ(desktop.fileRequests.size(), 1u);
    EXPECT_EQ(desktop.fileRequests[0].initialPath, "/usr/bin");
    EXPECT_TRUE(desktop.fileRequests[0].mustExist);
}

TEST(AddressText, Dotted) { EXPECT_EQ(dottedAddress(0xC0A80114u), "192.168.1.20"); }

TEST(PreviewRect, FitsThePictureIntoTheBox) {
    struct Case {
        int pw, ph;
        ui::PixelRect expected;
    };
    // The expected values are left, top, width and height in a box of 400 by 300. The scale is the
    // smaller of the two ratios: 1000x200 gives min(0.4, 1.5), so 400x80 with a top of (300 - 80)
    // / 2 = 110. For 100x600 it is min(4, 0.5), so 50x300 with a left of (400 - 50) / 2 = 175.
    const Case cases[] = {
        {100, 50, {150, 125, 100, 50}},   // smaller both ways: unscaled, centred
        {800, 600, {0, 0, 400, 300}},     // the same shape: fills the box
        {1000, 200, {0, 110, 400, 80}},   // scaled by 0.4
        {400, 100, {0, 100, 400, 100}},   // as wide as the box: scaled, by 1
        {100, 600, {175, 0, 50, 300}},    // tall: scaled by the height
    };
    for (const Case& c : cases) EXPECT_EQ(previewRect(400, 300, c.pw, c.ph), c.expected) << c.pw << "x" << c.ph;
}

TEST(BackgroundDlg, ListsTheSkinsAndPreselectsTheCurrentOne) {
    ScratchFolder program;
    writeText(program / "Skins/Alpha.ini", "[SkinInfo]\nname=Alpha\nfolder24=A\nsample=s.bmp\n");
    writeText(program / "Skins/Beta.ini", "[SkinInfo]\nname=Beta\nfolder24=B\n");
    writeText(program / "Skins/readme.txt", "not a skin");
    std::filesystem::create_directories(program / "Skins/A");
    const auto bmp = picdec::testing::bmp24(2, 2, std::vector<std::uint32_t>(4, 0x00FF00));
    writeText(program / "Skins/A/s.bmp", std::string(bmp.begin(), bmp.end()));

    // Depth 24 goes with the `folder24` key, so Alpha's sample is looked up in the folder A below
    // Skins.
    const std::vector<SkinEntry> skins = findSkins(program.path(), 24);
    // The text file is listed too, so callers must expect entries that are not skins.
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_EQ(skins[0].name, "Alpha");
    EXPECT_EQ(skins[0].sample, program / "Skins/A/s.bmp");
    EXPECT_EQ(skins[2].name, " ");  // a file that is no skin has a blank name

    FakeDesktop desktop;
    // The current skin is given as BETA.ini although the file is Beta.ini, and it must still be
    // found at index 1.
    BackgroundDlg dialog(*resources().dialog(BackgroundDlg::kTemplate), desktop.desktop(), skins,
                         program / "Skins/BETA.ini");
    desktop.onModal(BackgroundDlg::kTemplate, [](ui::Dialog& d) {
        EXPECT_EQ(d.control(BackgroundDlg::kList).selection(), 1);  // the letter case does not matter
        d.userSelectItem(BackgroundDlg::kList, 0);
        d.userClick(ui::IDOK);
    });
    EXPECT_EQ(dialog.doModal(), ui::IDOK);
    // The dialog answers with the path of the definition file, not the skin's name;
    // `TranzoDlg::skinChoice` passes it straight to `applySkin`.
    EXPECT_EQ(dialog.chosen(), skins[0].definition);
}

}  // namespace
}  // namespace tranzo
