// The wizard's page flow, driven through the scripted desktop and the scripted check
// libraries: which page each button leads to, and what the steps behind the buttons call.
#include <gtest/gtest.h>

#include <functional>

#include "pinovarescue/tests/WizardFixture.h"

namespace {

using namespace pinovarescue::testing;
using Step = std::pair<int, std::vector<int>>;  // a page and the buttons pressed on it

// One row of the flow table: setup prepares the fakes before the run, and steps serve both as the
// script and as the expected order of pages.
struct Transition {
    const char* what;
    std::function<void(WizardFixture&)> setup;
    std::vector<Step> steps;
    int last;  // the page shown after the steps (left untouched, which ends the run)
};

// Start-page choices: the radio button and Next.
const Step kImport{ids::kStart, {ids::kNext}};
const Step kSaveFolder{ids::kStart, {ids::kChoiceSaveFolder, ids::kNext}};
const Step kMovies{ids::kStart, {ids::kChoiceMovies, ids::kNext}};
const Step kInstall{ids::kStart, {ids::kChoiceInstall, ids::kNext}};

// In the rows below, version 5.1 sends choice 1 to page 132 in place of 131 and brings in the
// edition check, which can lead to page 222.
void family51(WizardFixture& f) { f.setWindowsVersion(5, 1); }
void answer(WizardFixture& f, const char* operation, int result) { f.fakes.script.answer(operation, result); }

TEST(WizardFlow, EveryButtonLeadsToItsPage) {
    const auto none = [](WizardFixture&) {};
    // The detour row shows that the way back depends on state: the queued 0 makes 157 lead to 225,
    // and 1009 on 158 then goes back to 225. The second check no longer gets that 0, so 157 leads
    // straight to 158, and the same button now returns to 157.
    const std::vector<Transition> cases = {
        {"driver fine, Tranzo skips saved images: the whole import test", none,
         {kImport, {131, {1}}, {149, {1}}, {133, {1}}, {156, {1}}, {157, {1}}, {158, {1}}, {159, {1}}, {161, {1}}},
         ids::kStart},
        {"Tranzo saves everything", [](auto& f) { answer(f, "GetSkipSavedImages", 0); },
         {kImport, {131, {1}}, {149, {1}}, {188, {1}}}, ids::kImportMethod},
        {"the setting unknown counts as on", [](auto& f) { answer(f, "GetSkipSavedImages", -1); },
         {kImport, {131, {1}}, {149, {1}}}, ids::kSkipOn},
        {"Tranzo not running", [](auto& f) { answer(f, "IsDownloaderRunning", -1); },
         {kImport, {131, {1}}, {149, {1}}, {153, {1}}}, ids::kImportTest},
        {"driver damaged", [](auto& f) { answer(f, "CheckCameraDriver", 1); }, {kImport, {131, {1}}, {150, {1}}},
         ids::kImportTest},
        {"back and cancel of the driver pages", none, {kImport, {131, {1018}}, kImport, {131, {1007}}}, ids::kStart},
        {"cancel of 133 and 188 leads to 138 (the button table)", none,
         {kImport, {131, {1}}, {149, {1}}, {133, {1008}}, {138, {1}}}, ids::kStart},
        {"back of 133 and 188", [](auto& f) { f.fakes.script.queue("GetSkipSavedImages", {1, 0}); },
         {kImport, {131, {1}}, {149, {1}}, {133, {1018}}, {149, {1}}, {188, {1018}}}, ids::kUsbDriverGood},
        {"188's cancel", [](auto& f) { answer(f, "GetSkipSavedImages", 0); },
         {kImport, {131, {1}}, {149, {1}}, {188, {1008}}}, ids::kNotSolved},
        {"save folder", none, {kSaveFolder, {134, {1}}, {135, {1018}}, {134, {1}}, {135, {1}}}, ids::kStart},
        {"movies play", none, {kMovies, {144, {1}}, {154, {1}}}, ids::kNotSolved},
        {"no movie player", [](auto& f) { answer(f, "HasRequiredDirectX", 0); },
         {kMovies, {144, {1}}, {137, {1018}}, {144, {1}}, {137, {1}}}, ids::kStart},
        {"installing as administrator", none, {kInstall, {139, {1}}, {146, {1}}, {155, {1}}}, ids::kNotSolved},
        {"installing without rights", [](auto& f) { answer(f, "IsAdministrator", 0); },
         {kInstall, {139, {1}}, {146, {1}}, {148, {1018}}, {146, {1}}, {148, {1}}}, ids::kStart},
        {"an old kernel is not supported", [](auto& f) { f.setWindowsVersion(3, 14); },
         {kInstall, {139, {1}}, {147, {1018}}, {139, {1}}, {147, {1}}}, ids::kStart},
        {"a zeroed version is not supported", [](auto& f) { f.setWindowsVersion(0, 0); }, {kInstall, {139, {1}}},
         ids::kNotSupported},
        {"the other family's 4.10", [](auto& f) { f.setWindowsVersion(4, 10); }, {kInstall, {139, {1}}, {145, {1}}},
         ids::kNotSolved},
        {"the other family's 4.90", [](auto& f) { f.setWindowsVersion(4, 90); },
         {kInstall, {139, {1}}, {145, {1018}}}, ids::kSystemCheck},
        {"Tranzo not installed", [](auto& f) { answer(f, "IsDownloaderInstalled", 0); },
         {kImport, {189, {1}}, kSaveFolder}, ids::kNotInstalled},
        {"5.1 family: the imaging driver", family51, {kImport, {132, {1}}, {151, {1}}}, ids::kNotSolved},
        {"5.1 family: the imaging driver damaged", [](auto& f) { family51(f); answer(f, "CheckCameraDriver", 7); },
         {kImport, {132, {1}}, {152, {1}}}, ids::kImportTest},
        {"5.1 family: another edition", [](auto& f) { family51(f); answer(f, "IsDownloaderForThisWindows", 0); },
         {kImport, {222, {1019}}, kSaveFolder}, ids::kOtherEdition},
        {"5.1 family: choice 2 with the right edition", family51, {kSaveFolder}, ids::kSaveFolderCheck},
        {"5.1 family: back and cancel of 132 and 151", family51,
         {kImport, {132, {1018}}, kImport, {132, {1007}}, kImport, {132, {1}}, {151, {1012}}}, ids::kStart},
        {"removal mode", [](auto& f) { f.writeIni("[action_mode]\ndel_driver=1\n"); },
         {kImport, {193, {1018}}, kImport, {193, {1}}}, ids::kImportTest},
        {"viewer not linked: the detour and back through it",
         [](auto& f) { f.fakes.script.queue("CheckViewerLink", {0}); },
         {kImport, {131, {1}}, {149, {1}}, {133, {1}}, {156, {1}}, {157, {1}}, {225, {1019}}, {158, {1009}},
          {225, {1009}}, {157, {1}}, {158, {1009}}},
         ids::kImportTest},
        {"the test's last step: did not work, and back", [](auto& f) { answer(f, "IsDownloaderRunning", -1); },
         {kImport, {131, {1}}, {149, {1}}, {153, {1}}, {157, {1}}, {158, {1}}, {159, {1010}}, {158, {1}}, {159, {1}},
          {161, {1002}}, {159, {1}}, {161, {1008}}},
         ids::kNotSolved},
        {"cancel returns to the start page", [](auto& f) { answer(f, "IsDownloaderRunning", -1); },
         {kImport, {131, {1}}, {149, {1}}, {153, {1007}}, kImport, {131, {1}}, {149, {1007}}, kImport, {131, {1}},
          {149, {1}}, {153, {1}}, {157, {1007}}},
         ids::kStart},
    };
    for (const Transition& c : cases) {
        // A new fixture for each row keeps scripted answers and the wizard's state from reaching
        // the next one.
        WizardFixture f;
        c.setup(f);
        std::vector<unsigned> expected;
        for (const auto& [page, buttons] : c.steps) {
            f.press(page, buttons);
            expected.push_back(static_cast<unsigned>(page));
        }
        // The last page gets no buttons, so it only closes the list: steps on 130 and 131 with
        // last 130 expect 130, 131, 130.
        expected.push_back(static_cast<unsigned>(c.last));
        EXPECT_EQ(f.run(), expected) << c.what;
    }
}

// On 5.1 with a damaged driver, page 159 leads through 170, 173 and 175 to 161, whereas the import
// rows above go from 159 straight to 161. The back buttons are tried on the way: 1013 on 170
// returns to 159, 1014 on 173 to 170, 1015 on 175 to 173, and 1002 on 161 to 175.
TEST(WizardFlow, TheNewHardwarePagesOfTheOtherFamily) {
    WizardFixture f;
    family51(f);
    f.fakes.script.answer("CheckCameraDriver", 1);
    for (const Step& step : std::vector<Step>{kImport, {132, {1}}, {152, {1}}, {157, {1}}, {158, {1}}, {159, {1}},
                                              {170, {1013}}, {159, {1}}, {170, {1}}, {173, {1014}}, {170, {1}},
                                              {173, {1}}, {175, {1015}}, {173, {1}}, {175, {1}}, {161, {1002}}})
        f.press(step.first, step.second);
    const std::vector<unsigned> pages = f.run();
    EXPECT_EQ(pages, (std::vector<unsigned>{130, 132, 152, 157, 158, 159, 170, 159, 170, 173, 170, 173, 175, 173, 175,
                                            161, 175}));
}

// Choice 3 is confirmed, page 144 is cancelled with 1007, and the start page that comes back must
// have that radio button set instead of the first one.
TEST(WizardFlow, TheStartPageRemembersTheLastChoice) {
    WizardFixture f;
    f.press(ids::kStart, {ids::kChoiceMovies, ids::kNext});
    f.press(ids::kPlayerCheck, {1007});
    // Serves the second visit to the start page, as the press above is used up by the first; it
    // clicks nothing, so the run ends there.
    f.desktop.onModal(ids::kStart, [](ui::Dialog& page) {
        EXPECT_TRUE(page.control(ids::kChoiceMovies).checked());
        EXPECT_FALSE(page.control(ids::kChoiceImport).checked());
    });
    f.run();
    EXPECT_EQ(f.wizard.state().lastChoice, 3);
}

// Closing the window, Escape and the menu's exit command each end page 139 with no page after it,
// and the start page's own exit button does the same.
TEST(WizardFlow, ThePageEndsTheProgram) {
    for (const auto& end : std::vector<std::function<void(ui::Dialog&)>>{
             [](ui::Dialog& page) { page.userClose(); },
             [](ui::Dialog& page) { page.userEscape(); },
             [](ui::Dialog& page) { page.userMenuCommand(ids::kExitApplication); },
         }) {
        WizardFixture f;
        f.press(ids::kStart, {ids::kChoiceInstall, ids::kNext});
        f.desktop.onModal(ids::kSystemCheck, end);
        EXPECT_EQ(f.run(), (std::vector<unsigned>{130, 139}));
    }
    WizardFixture f;
    f.press(ids::kStart, {ids::kExit});
    EXPECT_EQ(f.run(), (std::vector<unsigned>{130}));
}

// Next on page 149 depends on whether Tranzo runs and whether it skips saved images. The flow
// table has a page for -1 from the first question and for 1, 0 and -1 from the second; the 0 and
// the 2 used here match none of these, so the flow stops at 149 without a message.
TEST(WizardFlow, UnexpectedAnswersOfTheDownloaderCheckEndTheProgram) {
    for (const auto& [operation, result] : std::vector<std::pair<const char*, int>>{{"IsDownloaderRunning", 0},
                                                                                    {"GetSkipSavedImages", 2}}) {
        WizardFixture f;
        f.fakes.script.answer(operation, result);
        f.press(ids::kStart, {ids::kNext});
        f.press(ids::kUsbDriverCheck, {1});
        f.press(ids::kUsbDriverGood, {1});
        EXPECT_EQ(f.run(), (std::vector<unsigned>{130, 131, 149})) << operation;
        EXPECT_TRUE(f.desktop.messageBoxes.empty());
    }
}

// The About box opens over the start page as a dialog of its own: 100 shows up in the list of
// pages, yet the start page has not ended, is still the current one and takes further clicks.
TEST(WizardFlow, TheAboutBoxAndTheMenuOfEveryPage) {
    WizardFixture f;
    f.desktop.onModal(ids::kStart, [&f](ui::Dialog& page) {
        ASSERT_NE(page.menuBar(), nullptr);
        EXPECT_NE(page.menuBar()->find(ids::kAbout), nullptr);
        EXPECT_EQ(page.icon(), ids::kProgramIcon);
        EXPECT_EQ(page.caption(), "Pinovaﾚｽｷｭｰ");
        page.userMenuCommand(ids::kAbout);
        EXPECT_FALSE(page.ended());
        EXPECT_EQ(f.wizard.currentPage(), &page);
        page.userClick(ids::kChoiceInstall);
        page.userClick(ids::kNext);
    });
    f.press(ids::kSystemCheck, {1});
    // Set after the first pages are scripted but before run(), so the check behind page 139 sees
    // 2.6 and leads to 147, which carries no icon.
    f.setWindowsVersion(2, 6);
    f.desktop.onModal(ids::kNotSupported, [](ui::Dialog& page) { EXPECT_EQ(page.icon(), 0u); });
    EXPECT_EQ(f.run(), (std::vector<unsigned>{130, 100, 139, 147}));
}

// --- the steps behind the buttons

std::vector<std::string> callsOf(WizardFixture& f) { return f.fakes.script.calls; }

// Pins down which repairs follow the driver check. On 5.0, result 1 clears and then finishes, 50
// only finishes, and 0 does neither; on 5.1 the finishing step is left out, so 50 calls nothing
// more. The library calls have to fall between the pop-up's begin and end, with the wait cursor
// around both.
TEST(WizardSteps, DriverCheckClearsAndFinishesAsTheResultSays) {
    struct Case {
        int versionMinor;
        int check;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0, 0, {"cursor on", "begin 187", "CheckCameraDriver", "end 187", "cursor off"}},
        {0, 1, {"cursor on", "begin 187", "CheckCameraDriver", "ClearCameraDriver", "FinishDriverCleanup", "end 187", "cursor off"}},
        {0, 50, {"cursor on", "begin 187", "CheckCameraDriver", "FinishDriverCleanup", "end 187", "cursor off"}},
        {1, 1, {"cursor on", "begin 187", "CheckCameraDriver", "ClearCameraDriver", "end 187", "cursor off"}},
        {1, 50, {"cursor on", "begin 187", "CheckCameraDriver", "end 187", "cursor off"}},
    };
    for (const Case& c : cases) {
        WizardFixture f;
        f.setWindowsVersion(5, static_cast<unsigned>(c.versionMinor));
        f.fakes.script.answer("CheckCameraDriver", c.check);
        f.press(ids::kStart, {ids::kNext});
        f.desktop.onModal(c.versionMinor ? ids::kWiaDriverCheck : ids::kUsbDriverCheck, [&f](ui::Dialog& page) {
            // Drops the calls made on the way to this page, so that the exact comparison below
            // starts with this button.
            f.fakes.script.calls.clear();
            page.userClick(1);
        });
        f.run();
        EXPECT_EQ(callsOf(f), c.calls) << c.versionMinor << "/" << c.check;
        EXPECT_TRUE(f.desktop.messageBoxes.empty());
    }
}

// A value other than 0 brings up removal page 193 instead of the check page. There, 2 clears the
// driver, while 1 and -3 delete it; the finishing step follows in both cases.
TEST(WizardSteps, TheRemovalModeOfTheIniFileChoosesTheRepair) {
    struct Case {
        const char* ini;
        int firstPage;
        const char* removal;
    };
    // The second row reads as 2: section and key match in spite of case and spaces, and the number
    // ends before the semicolon. A null ini means that no file is written.
    const Case cases[] = {
        {"[action_mode]\ndel_driver=1\n", ids::kDriverRemoval, "DeleteCameraDriver"},
        {"[ACTION_MODE]\n Del_Driver = 2 ; clear\n", ids::kDriverRemoval, "ClearCameraDriver"},
        {"[action_mode]\ndel_driver=-3\n", ids::kDriverRemoval, "DeleteCameraDriver"},
        {"[action_mode]\ndel_driver=0\n", ids::kUsbDriverCheck, nullptr},
        {"[other]\ndel_driver=1\n", ids::kUsbDriverCheck, nullptr},
        {nullptr, ids::kUsbDriverCheck, nullptr},
    };
    for (const Case& c : cases) {
        WizardFixture f;
        if (c.ini) f.writeIni(c.ini);
        f.press(ids::kStart, {ids::kNext});
        f.desktop.onModal(static_cast<unsigned>(c.firstPage), [&f](ui::Dialog& page) {
            f.fakes.script.calls.clear();
            page.userClick(1);
        });
        const std::vector<unsigned> pages = f.run();
        ASSERT_GE(pages.size(), 2u);
        EXPECT_EQ(pages[1], static_cast<unsigned>(c.firstPage)) << (c.ini ? c.ini : "no file");
        if (c.removal) {
            EXPECT_EQ(callsOf(f), (std::vector<std::string>{"cursor on", "begin 212", c.removal, "FinishDriverCleanup", "end 212", "cursor off"}));
        }
    }
}

// Result 1 makes both repair steps run, and exactly one message has to follow. If both fail, as in
// the first row, the user is told once; if only the second fails, its own result picks the text.
// The flow reaches page 150 all the same.
TEST(WizardSteps, AFailedRepairIsToldOnce) {
    struct Case {
        int clear, finish;
        unsigned message;
    };
    const Case cases[] = {
        {rescue::kRepairNotPermitted, rescue::kRepairNotPermitted, ids::kRepairNotPermitted},
        {rescue::kRepairDone, rescue::kRepairNoPkexec, ids::kRepairNoPkexec},
        {rescue::kRepairFailed, rescue::kRepairDone, ids::kRepairFailed},
    };
    for (const Case& c : cases) {
        WizardFixture f;
        f.fakes.script.answer("CheckCameraDriver", 1);
        f.fakes.script.answer("ClearCameraDriver", c.clear);
        f.fakes.script.answer("FinishDriverCleanup", c.finish);
        f.press(ids::kStart, {ids::kNext});
        f.press(ids::kUsbDriverCheck, {1});
        EXPECT_EQ(f.run(), (std::vector<unsigned>{130, 131, 150}));
        EXPECT_EQ(f.messages(), std::vector<std::string>{f.text(c.message)});
        EXPECT_EQ(f.desktop.messageBoxes.at(0).caption, "PinovaRescue");
    }
}

// Tranzo has to be closed before the setting is stored and is started again afterwards, each part
// under its own wait cursor. If closing answers 0, SetSkipSavedImages is not called and a message
// is shown, but the start still takes place.
TEST(WizardSteps, TheImportMethodIsChangedWithTranzoClosed) {
    struct Case {
        std::vector<int> buttons;
        std::vector<std::string> calls;
        std::vector<unsigned> messages;
        int closeResult;
    };
    const Case cases[] = {
        {{1}, {"cursor on", "CloseDownloader", "SetSkipSavedImages(0)", "cursor off", "cursor on", "begin 186",
               "StartDownloader", "end 186", "cursor off"}, {}, 1},
        {{ids::kSkipSavedOn, 1}, {"cursor on", "CloseDownloader", "SetSkipSavedImages(1)", "cursor off", "cursor on",
                                  "begin 186", "StartDownloader", "end 186", "cursor off"}, {}, 1},
        {{1}, {"cursor on", "CloseDownloader", "cursor off", "cursor on", "begin 186", "StartDownloader", "end 186",
               "cursor off"}, {ids::kCannotCloseTranzo}, 0},
    };
    for (const Case& c : cases) {
        WizardFixture f;
        f.fakes.script.answer("CloseDownloader", c.closeResult);
        f.press(ids::kStart, {ids::kNext});
        f.press(ids::kUsbDriverCheck, {1});
        f.press(ids::kUsbDriverGood, {1});
        f.press(ids::kSkipOn, {1});
        f.desktop.onModal(ids::kImportMethod, [&f, &c](ui::Dialog& page) {
            // The off button is already selected when the page opens, which is why Next alone
            // stores 0 in the first row and the second has to click the other button.
            EXPECT_TRUE(page.control(ids::kSkipSavedOff).checked());
            f.fakes.script.calls.clear();
            for (int button : c.buttons) page.userClick(button);
        });
        // Leaves the following page untouched, which ends the run before further calls join the
        // list.
        f.desktop.onModal(ids::kImportTest, [](ui::Dialog&) {});
        f.run();
        EXPECT_EQ(callsOf(f), c.calls);
        std::vector<std::string> messages;
        for (unsigned id : c.messages) messages.push_back(f.text(id));
        EXPECT_EQ(f.messages(), messages);
    }
}

// With Tranzo not running (-1), Next on page 134 starts it. The start answers 0 here, which is
// told in a message, and page 135 comes up regardless.
TEST(WizardSteps, AFailedStartIsToldAndTheFlowGoesOn) {
    WizardFixture f;
    f.fakes.script.answer("IsDownloaderRunning", -1);
    f.fakes.script.answer("StartDownloader", 0);
    f.press(ids::kStart, {ids::kChoiceSaveFolder, ids::kNext});
    f.press(ids::kSaveFolderCheck, {1});
    EXPECT_EQ(f.run(), (std::vector<unsigned>{130, 134, 135}));
    EXPECT_EQ(f.messages(), std::vector<std::string>{f.text(ids::kCannotStartTranzo)});
    const std::vector<std::string> calls = callsOf(f);
    ASSERT_GE(calls.size(), 7u);
    // The list still holds the calls made before page 134's button, hence only the last seven are
    // compared; the size check above keeps end() - 7 inside the vector. GetSaveFolder comes last,
    // after the attempt to start.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 7, calls.end()),
              (std::vector<std::string>{"IsDownloaderRunning", "cursor on", "begin 186", "StartDownloader", "end 186",
                                        "cursor off", "GetSaveFolder"}));
}

// The answer of GetSaveFolder decides, not the folder it has: with 0 the page shows the text for
// no folder although one is set. With 1 the path has to appear whole, at more than 300 characters
// and with non-ASCII letters.
TEST(WizardSteps, TheSaveFolderPageShowsTheFolderOrSaysThereIsNone) {
    for (const auto& [result, shown] : std::vector<std::pair<int, std::string>>{
             {1, "/media/写真/" + std::string(300, 'x')}, {0, WizardFixture::text(ids::kNoSaveFolder)}}) {
        WizardFixture f;
        f.fakes.tzconfig.saveFolder = "/media/写真/" + std::string(300, 'x');
        f.fakes.script.answer("GetSaveFolder", result);
        f.press(ids::kStart, {ids::kChoiceSaveFolder, ids::kNext});
        f.press(ids::kSaveFolderCheck, {1});
        f.desktop.onModal(ids::kSaveFolder, [&shown](ui::Dialog& page) {
            EXPECT_EQ(page.control(ids::kSaveFolderText).text(), shown);
        });
        f.run();
    }
}

// The two answers lead to page 158 when they are equal and not 0, as in 1/1 and -1/-1. The other
// pairs, 1/0, -1/1 and 0/0, take the detour through 225 and set testDetour to 1.
TEST(WizardSteps, TheApplicationCheckSetsTheDetour) {
    struct Case {
        int link, launch, next;
    };
    for (const Case& c : {Case{1, 1, ids::kTestShoot}, Case{-1, -1, ids::kTestShoot}, Case{1, 0, ids::kViewerSetting},
                          Case{-1, 1, ids::kViewerSetting}, Case{0, 0, ids::kViewerSetting}}) {
        WizardFixture f;
        // -1 takes the short way to page 157 through 153, past the pages on the import setting.
        f.fakes.script.answer("IsDownloaderRunning", -1);
        f.fakes.script.answer("CheckViewerLink", c.link);
        f.fakes.script.answer("CheckViewerLaunch", c.launch);
        f.press(ids::kStart, {ids::kNext});
        f.press(ids::kUsbDriverCheck, {1});
        f.press(ids::kUsbDriverGood, {1});
        f.press(ids::kTranzoNotRunning, {1});
        f.press(ids::kImportTest, {1});
        const std::vector<unsigned> pages = f.run();
        EXPECT_EQ(pages.back(), static_cast<unsigned>(c.next)) << c.link << "/" << c.launch;
        EXPECT_EQ(f.wizard.state().testDetour, c.next == ids::kViewerSetting ? 1 : 0);
    }
}

// Web buttons leave their page open: the start page still takes Next after the FAQ, and page 138
// takes a second web button after the first one failed.
TEST(WizardSteps, WebPagesOpenAndAFailureIsTold) {
    WizardFixture f;
    f.press(ids::kStart, {ids::kOpenFaq, ids::kNext});
    f.press(ids::kUsbDriverCheck, {1});
    f.press(ids::kUsbDriverGood, {1});
    f.press(ids::kSkipOn, {1008});
    f.desktop.onModal(ids::kNotSolved, [&f](ui::Dialog& page) {
        // Switched off only here, so the FAQ opened from the start page succeeds; the two failed
        // attempts below are still recorded in opened, and each gives its own message.
        f.browserWorks = false;
        // 1007 cancels on other pages, such as 131, but opens the support page on 138.
        page.userClick(ids::kOpenSupport);
        EXPECT_FALSE(page.ended());
        page.userClick(ids::kOpenFaq);
    });
    EXPECT_EQ(f.run(), (std::vector<unsigned>{130, 131, 149, 133, 138}));
    EXPECT_EQ(f.opened, (std::vector<std::string>{"https://faq.example.com/", "https://support.example.com/",
                                                  "https://faq.example.com/"}));
    EXPECT_EQ(f.messages(), (std::vector<std::string>(2, f.text(ids::kBrowserFailed))));

    // The download button is pressed on page 222, which needs 5.1 and a Tranzo of another edition,
    // hence the second fixture.
    WizardFixture other;
    other.setWindowsVersion(5, 1);
    other.fakes.script.answer("IsDownloaderForThisWindows", 0);
    other.press(ids::kStart, {ids::kNext});
    other.press(ids::kOtherEdition, {ids::kOpenDownload});
    other.run();
    EXPECT_EQ(other.opened, std::vector<std::string>{"https://download.example.com/"});
}

}  // namespace
