/*
 * Runs whole windowed saves and checks what they leave behind: the destination tree, the messages
 * shown, the stored file number, the comparing date and the transfer status. A test scripts the
 * camera, changes settings or environment hooks if needed, and calls save(), which takes the
 * fixture's engine through runSaveSequence(). The recording feedback stands in for the display; it
 * keeps messages and progress updates and can press Cancel from inside an update. Numbers, dates
 * and files last from one save() to the next within a test, and several tests build on that. The
 * last test reads a card folder instead of the fake camera and compares both engines.
 */
#include "tranzo/core/DcCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ctime>
#include <functional>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>

#include "camlink/CardCamLink.h"
#include "camlink/Dates.h"
#include "tracelog/LogWriterHelper.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/core/RepeatSuppression.h"
#include "tranzo/core/SaveSequence.h"
#include "tranzo/core/tests/SilentFixture.h"

namespace tranzo {
namespace {

using camlink::camResult;
using camlink::test::Bytes;
using camlink::fake::CamOp;
using camlink::fake::FakeFile;
using platform::testing::writeText;
namespace code = camlink::code;
namespace fs = std::filesystem;

// What the run showed, and a Cancel press at a chosen progress update.
struct RecordingFeedback final : RunFeedback {
    // The argument is copied, because the view passed to message() need not outlive the call. The
    // defaulted equality lets whole message lists be compared at once.
    struct Message {
        unsigned id;
        std::string argument;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> messages;
    std::vector<std::pair<unsigned, unsigned>> updates;
    int connectingShown = 0;
    bool connecting = false, progress = false, waiting = false, cancel = false;
    // Asked at each progress update. Tests also use it, answering false, as a hook to look at the
    // disk in the middle of a run.
    std::function<bool(unsigned current)> cancelAt = [](unsigned) { return false; };

    void showConnecting() override { ++connectingShown, connecting = true; }
    void hideConnecting() override { connecting = false; }
    void showProgress() override { progress = true; }
    void updateProgress(unsigned current, unsigned total) override {
        updates.emplace_back(current, total);
        // The flag is set here and not cleared again, so once Cancel is pressed every later poll
        // of cancelled() sees it.
        if (cancelAt(current)) cancel = true;
    }
    bool cancelled() const override { return cancel; }
    void closeProgress() override { progress = false; }
    void setWaitCursor(bool on) override { waiting = on; }
    void message(MessageId id, std::string_view argument) override { messages.push_back({id, std::string(argument)}); }

    std::vector<unsigned> ids() const {
        std::vector<unsigned> out;
        for (const Message& m : messages) out.push_back(m.id);
        return out;
    }
};

class DcCtrlTest : public testing::SilentFixture {
protected:
    void SetUp() override {
        SilentFixture::SetUp();
        settings.saveFolder = dest();
        // Value 1 with type 1 files each picture under its shooting date. Type 0 makes one
        // numbered folder per save, and autoCreate 0 saves straight into the destination.
        settings.autoCreate = 1;
        settings.autoCreateType = 1;
        settings.duplicateRead = 1;
    }
    // Comes after each test of the fixture, so failed and cancelled runs have to take down their
    // display just as saved ones do.
    void TearDown() override {
        SilentFixture::TearDown();
        EXPECT_FALSE(feedback.connecting || feedback.progress || feedback.waiting) << "a run left its display up";
    }

    // Engine, settings and store are the same at each call, so a second save() in a test meets the
    // number and comparing date that the first one left.
    SaveOutcome save(bool manual = true) {
        camlink::CommPortParams params{10, 3, {7, 1}};
        return runSaveSequence(engine, settings, params, manual, kRetryLimit, store, feedback);
    }

    // Every file below the destination, as relative paths.
    std::vector<std::string> saved() const {
        // Only regular files are listed, so an empty dated folder does not show up here; tests
        // that care look at the folder names as well. Directory iteration has no defined order,
        // hence the sort: expected lists are in name order, not camera order.
        std::vector<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(dest()))
            if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), dest()).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The store answers the number to use next, so one less is the last number used: after four
    // numbered files it answers 5 and this gives 4.
    static std::uint32_t storedNumber() { return nextFileNumber(Mode::Windowed) - 1; }
    // An empty text means that no comparing date is stored, which is how the tests see that a run
    // did not count as complete.
    static std::string windowedDate() { return storedDate("Software\\Vexlo\\VEXLO Tranzo\\Duplicate"); }
    static std::uint32_t transferStatus() {
        // The 9 is the answer when the entry is missing, so a run that wrote no status cannot pass
        // for one that ended with 2.
        return platform::Profile("VEXLO", "VEXLO Tranzo").getInt("Transfer", "Status", 9);
    }

    // A sound that arrives as a file on disk. Without madeAsFile() the camera hands it over in
    // memory, which takes the saver through its other path.
    FakeFile sound(const std::string& name, camlink::XifDateTime date) const {
        return FakeFile(name, camlink::FileKind::Sound, camlink::test::wave()).madeAsFile().datedAt(date);
    }

    RecordingFeedback feedback;
    // The engine reads this through a lambda at each check, so a test can change it after the
    // engine is built.
    std::uint64_t freeSpace = std::uint64_t(1) << 40;
    // The fixed day makes the names of per-save folders predictable: they start with 20240630.
    DcCtrl engine{camera, xif, feedback,
                  EngineEnvironment{[] { return CalendarDate{2024, 6, 30}; },
                                    [this](const std::string&) { return freeSpace; },
                                    [this](const std::vector<std::string>& folders) {
                                        // Looked up at each call and not when the engine is built,
                                        // so a test can put its own hook in place at any time
                                        // before save(); without one the real sync runs.
                                        return environment.syncToDisk ? environment.syncToDisk(folders)
                                                                      : platform::syncToDisk(folders);
                                    }}};
    SettingsStore store{program(), dest()};
    SaveSettings settings;
};

TEST_F(DcCtrlTest, DatedFoldersNumberedNamesAndASoundMemoUnderItsImagesName) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    // The lower-case name still pairs with VIMG0001.JPG, so pairing ignores case, and the saved
    // name comes out in upper case.
    camera.addFile(sound("vimg0001.wav", {2024, 5, 1, 10, 0, 5}));  // recorded with the image
    camera.addFile(FakeFile("MOV0002.AVI", camlink::FileKind::Movie, camlink::test::avi("2024:05:02 08:00:00")).madeAsFile()
                       .datedAt({2024, 5, 2, 8, 0, 0}));
    camera.addFile(image("VIMG0003.JPG", "2024:05:02 09:00:00"));
    camera.addFile(FakeFile("VSOU0004.WAV", camlink::FileKind::Sound, camlink::test::wave()).datedAt({2024, 5, 3, 7, 0, 0}));  // in memory

    const SaveOutcome outcome = save();
    EXPECT_EQ(outcome.kind, SaveOutcome::Saved);
    EXPECT_EQ(feedback.ids(), std::vector<unsigned>{});
    // One count runs across the kinds and only the prefix changes: the picture takes 1 and its
    // memo shares it, the movie takes 2, the next picture 3 and the last sound 4. VMOV0002 comes
    // after VIMG0003 here only because the list is sorted by name.
    EXPECT_EQ(saved(), (std::vector<std::string>{"20240501/VIMG0001.JPG", "20240501/VIMG0001.WAV",
                                                 "20240502/VIMG0003.JPG", "20240502/VMOV0002.AVI",
                                                 "20240503/VSOU0004.WAV"}));
    EXPECT_EQ(outcome.resultFolder, dest() + "/20240503");  // the folder of the last file
    EXPECT_EQ(storedNumber(), 4u);                             // the memo used no number
    EXPECT_EQ(windowedDate(), "20240503070000");
    EXPECT_EQ(transferStatus(), 2u);
    EXPECT_EQ(camera.openHandles(), 0u);
    // The first update comes before any file is finished, the last once all five are.
    EXPECT_EQ(feedback.updates.front(), (std::pair<unsigned, unsigned>{0, 5}));
    EXPECT_EQ(feedback.updates.back(), (std::pair<unsigned, unsigned>{5, 5}));
    // The undated sound in memory took the camera's date inside.
    camlink::XifDateTime inner{};
    EXPECT_EQ(xif.GetXIFDateTimeFile((dest() + "/20240503/VSOU0004.WAV").c_str(), &inner), 0);
    EXPECT_EQ(inner.day, 3);
}

TEST_F(DcCtrlTest, AFolderPerSaveAndStraightIntoTheDestination) {
    // With _001 already there, the save has to go on to _002.
    fs::create_directories(dest() + "/20240630_001");
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    settings.autoCreateType = 0;
    EXPECT_EQ(save().resultFolder, dest() + "/20240630_002");
    EXPECT_EQ(camera.overlapMode(), 0);  // a folder per save saves everything again

    settings.autoCreate = 0;
    settings.duplicateRead = 0;
    // The first save used number 1, so the next picture would be VIMG0002.JPG. That name is taken,
    // and the file gets the suffix _001 instead of replacing it or moving on to number 3.
    writeText(dest() + "/VIMG0002.JPG", "taken");
    EXPECT_EQ(save().resultFolder, dest());
    EXPECT_TRUE(fs::exists(dest() + "/VIMG0002_001.JPG"));
    EXPECT_EQ(storedNumber(), 2u);  // the suffixed name still used up its number
}

TEST_F(DcCtrlTest, EveryFailureShowsItsMessage) {
    // One way for a run to end early: the script alters a camera that holds two good pictures, and
    // messages lists what the user is then shown. Cases that name no kind expect Failed.
    struct Case {
        const char* what;
        std::function<void(camlink::fake::FakeCamLink&)> script;
        std::vector<unsigned> messages;
        SaveOutcome::Kind kind = SaveOutcome::Failed;
    };
    const auto answer = [](CamOp op, int c) {
        return [op, c](camlink::fake::FakeCamLink& cam) { cam.setResult(op, camResult(c)); };
    };
    const auto receive = [](int c) {
        return [c](camlink::fake::FakeCamLink& cam) { cam.files()[0].receiveAnswers(camResult(c), true); };
    };
    // Failing link calls, sizes and names end in 4001. What a receive answers chooses its own
    // message: -185 gives 4013, -152 gives 4014 and a code without a message of its own, such as
    // 7, gives 4012. With -765 for both files nothing is left to save, hence 4018. A stop by the
    // camera, -159, shows nothing, yet the outcome is still Failed.
    const Case cases[] = {
        {"no camera", answer(CamOp::OpenCommPort, code::NoCamera), {4001}, SaveOutcome::OpenFailed},
        {"mode", answer(CamOp::GetOverlapTransferMode, code::LinkLost), {4001}},
        {"card id", answer(CamOp::GetCardID, code::LinkLost), {4001}},
        {"comparing date after", answer(CamOp::GetComparingDate, code::LinkLost), {4001}},
        {"count", answer(CamOp::GetTotalFile, code::LinkLost), {4001}},
        {"empty camera", [](camlink::fake::FakeCamLink& cam) { cam.files().clear(); }, {4016}},
        {"size", [](camlink::fake::FakeCamLink& cam) { cam.files()[0].sizeResult = camResult(code::NoSuchFile); },
         {4001}},
        {"name of the next file",
         [](camlink::fake::FakeCamLink& cam) { cam.files()[1].nameResult = camResult(code::LinkLost); }, {4001}},
        {"transferred before", receive(-765), {4018}},
        {"not the maker's format", receive(-185), {4013}},
        {"stopped by the camera", receive(-159), {}},
        {"link to the PC", receive(-152), {4014}},
        {"any other code", receive(7), {4012}},
        {"undated without a camera date",
         [](camlink::fake::FakeCamLink& cam) {
             // The sound has no date inside and the camera's date cannot be read either, so there
             // is no shooting day to file it under.
             cam.files()[0] = FakeFile("VSOU0001.WAV", camlink::FileKind::Sound, camlink::test::wave());
             cam.files()[0].dateResult = camResult(code::FileUnreadable);
         },
         {4012}},
        {"sound without a sound part", [](camlink::fake::FakeCamLink& cam) { cam.files()[0].kind = camlink::FileKind::Sound; }, {4012}},
        {"a camera name that leaves the temporary folder",
         [](camlink::fake::FakeCamLink& cam) {
             // The parent step would put the file beside the run's own folder instead of in it;
             // the run has to stop with 4012.
             cam.files()[0] = FakeFile("../VSOU1.WAV", camlink::FileKind::Sound, camlink::test::wave()).madeAsFile();
         },
         {4012}},
    };
    // Where the fake camera put the file whose name left the run's folder: none of the engine's.
    const struct Tidy {
        std::string path;
        // Runs however the test ends, and removing a path that does not exist is no error.
        ~Tidy() { fs::remove(path); }
    } escaped{temp() + "/VSOU1.WAV"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning a fresh camera drops the previous case's files, scripted answers and call log,
        // while the engine keeps working with the same object.
        camera = camlink::fake::FakeCamLink();
        camera.setHighWord(0x1234);  // only the low word is the code
        camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
        camera.addFile(image("VIMG0002.JPG", "2024:05:01 11:00:00"));
        // Answered as transferred before, the second picture adds neither a saved file nor a
        // message, so what is shown comes from the scripted fault.
        camera.files()[1].receiveResult = camResult(-765);  // only the first file counts
        c.script(camera);
        feedback.messages.clear();
        EXPECT_EQ(save().kind, c.kind);
        EXPECT_EQ(feedback.ids(), c.messages);
        EXPECT_EQ(camera.openHandles(), 0u);
        // The status ends at 2 after a failed run just as after a saved one.
        EXPECT_EQ(transferStatus(), 2u);
        EXPECT_EQ(windowedDate(), "");
        // Emptied for the next case, and made again because a missing destination would end the
        // run with a message of its own.
        fs::remove_all(dest());
        fs::create_directories(dest());
    }
}

TEST_F(DcCtrlTest, ASecondSaveFindsEverythingImportedAndTheDestinationIsChecked) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    ASSERT_EQ(save().kind, SaveOutcome::Saved);
    // The only file was transferred by the first save, so nothing is left to receive and the run
    // ends with 4018.
    EXPECT_EQ(save().kind, SaveOutcome::Failed);
    EXPECT_EQ(feedback.ids(), std::vector<unsigned>{4018});

    feedback.messages.clear();
    settings.saveFolder = root + "/gone";
    EXPECT_EQ(save().kind, SaveOutcome::FolderMissing);
    EXPECT_EQ(feedback.ids(), std::vector<unsigned>{4010});
    // Still the two opens of the first two saves: a missing destination is found before the camera
    // is contacted.
    EXPECT_EQ(camera.count(CamOp::OpenCommPort), 2);
    settings.saveFolder = "/";  // a bare root needs no folder entry
    EXPECT_TRUE(saveFolderUsable(settings.saveFolder));
}

TEST_F(DcCtrlTest, CancelKeepsWhatWasSavedAndNothingAfterIt) {
    // Each file of its own day, so that a file saved too many would show its folder as well.
    for (int i = 1; i <= 6; ++i)
        camera.addFile(image("VIMG000" + std::to_string(i) + ".JPG", "2024:05:0" + std::to_string(i) + " 10:00:00"));
    // Two files are finished at this update. Later ones may already have been received ahead, and
    // these must leave no file, folder or number.
    feedback.cancelAt = [](unsigned current) { return current == 2; };  // pressed while "2 / 6" shows
    EXPECT_EQ(save().kind, SaveOutcome::Failed);
    EXPECT_EQ(feedback.ids(), std::vector<unsigned>{});
    EXPECT_EQ(saved(), (std::vector<std::string>{"20240501/VIMG0001.JPG", "20240502/VIMG0002.JPG"}));
    // Looks at the folders themselves, since saved() would not show an empty 20240503.
    EXPECT_EQ(platform::testing::namesIn(dest()), (std::vector<std::string>{"20240501", "20240502"}));
    EXPECT_EQ(windowedDate(), "");  // the rest is offered again next time
    // Numbers are stored when a file is finished, so those received ahead have used none.
    EXPECT_EQ(storedNumber(), 2u);
}

// The files are received ahead of the one being saved; what the user sees and the log say
// comes as if they were saved one after the other, and a failure found ahead stops the run
// only where its file comes up.
TEST_F(DcCtrlTest, FilesReceivedAheadAreSavedAndShownInCameraOrder) {
    // The log is read back at the end from below this folder.
    const platform::testing::ScopedEnv state("XDG_STATE_HOME", root + "/state");
    LogWriterHelper::setProgramName("tranzo");  // a log of this test's own
    // File 31 is a picture (31 % 4 is 3) with nine files behind it, so there is something to
    // receive ahead when it fails.
    constexpr int kFiles = 40, kFailing = 31;
    for (int i = 1; i <= kFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%04d.JPG", i);
        // Every fourth file is a sound named after the picture before it: file 3 is P0003.JPG and
        // file 4 is P0003.WAV.
        if (i % 4 == 0) {  // a memo of the picture before it
            std::snprintf(name, sizeof name, "P%04d.WAV", i - 1);
            camera.addFile(sound(name, {2024, 5, 1, 10, 0, 0}));
        } else {
            camera.addFile(image(name, "2024:05:01 10:00:00"));
        }
    }
    // The list counts from 0 and the camera from 1, so index 4 is file 5; in the same way kFailing
    // - 1 is file 31.
    camera.files()[4].receiveResult = camResult(-765);  // transferred before: skipped
    camera.files()[kFailing - 1].receiveAnswers(camResult(-185), true);
    // Each progress update counts the files finished so far; none runs ahead of the folder.
    std::vector<std::pair<unsigned, std::size_t>> shown;
    // Answers false throughout: it only notes how many files are in place at each update. The
    // folder does not exist before the first file is finished, which counts as 0.
    feedback.cancelAt = [&](unsigned current) {
        shown.emplace_back(current, fs::exists(dest() + "/20240501") ? platform::testing::namesIn(dest() + "/20240501").size() : 0);
        return false;
    };

    EXPECT_EQ(save().kind, SaveOutcome::Failed);
    EXPECT_EQ(feedback.ids(), std::vector<unsigned>{4013});
    EXPECT_EQ(windowedDate(), "");

    // Numbers go to the pictures in camera order; a memo takes its picture's name, and the
    // skipped file (5) takes neither a number nor a pairing.
    std::vector<std::string> wanted;
    unsigned number = 0;
    // Files 1 to 3 take numbers 1 to 3, memo 4 shares 3, file 5 is passed over, and files 6 and 7
    // take 4 and 5, the latter shared by memo 8. Up to file 30 that makes 29 names and 22 numbers.
    for (int i = 1; i < kFailing; ++i) {
        if (i == 5) continue;
        wanted.push_back("20240501/VIMG" + numberText(i % 4 == 0 ? number : ++number) + (i % 4 == 0 ? ".WAV" : ".JPG"));
    }
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(saved(), wanted);
    EXPECT_EQ(storedNumber(), number);
    for (const auto& [current, files] : shown) {
        EXPECT_LT(current, unsigned{kFailing}) << "past the file that stopped the run";
        // Progress counts the skipped file as well: at 4 there are four files in the folder, at 5
        // still four and at 6 five.
        EXPECT_EQ(files, current - (current >= 5 ? 1 : 0)) << "at " << current;
    }

    // The log has the lines of one file after the other and nothing after the failing file.
    std::vector<std::string> sizes;
    std::istringstream text(platform::testing::readText(root + "/state/vexlo/tranzo.log"));
    for (std::string line; std::getline(text, line);) {
        if (const std::size_t at = line.find("N:DcxtpGetFileSize"); at != std::string::npos) sizes.push_back(line.substr(at));
        // A get line belongs to the size line last seen, so the count of size lines so far tells
        // which camera file it has to name.
        if (const std::size_t at = line.find("N:get "); at != std::string::npos) {
            ASSERT_FALSE(sizes.empty());
            EXPECT_NE(line.find(camera.files()[sizes.size() - 1].name), std::string::npos) << line;
        }
    }
    // The failing file's own size line is there, but none of a later file, even if that one was
    // already being prepared.
    ASSERT_EQ(sizes.size(), std::size_t{kFailing});
    for (int i = 1; i <= kFailing; ++i) EXPECT_EQ(sizes[i - 1], "N:DcxtpGetFileSize:result = 0:id = " + std::to_string(i));
}

TEST_F(DcCtrlTest, FreeSpaceIsCheckedBeforeEachReceive) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    // Neither an empty disk nor ten free bytes can hold the picture.
    for (std::uint64_t space : {std::uint64_t(0), std::uint64_t(10)}) {
        freeSpace = space;
        feedback.messages.clear();
        EXPECT_EQ(save().kind, SaveOutcome::Failed);
        EXPECT_EQ(feedback.messages, (std::vector<RecordingFeedback::Message>{{4006, dest()}}));
        // The fake's count runs on over both rounds, so neither of them received a file.
        EXPECT_EQ(camera.count(CamOp::ReceiveDscFile), 0);
    }
}

TEST_F(DcCtrlTest, ATakenNameStopsTheRunWithoutLosingAnything) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    camera.addFile(sound("VIMG0001.WAV", {2024, 5, 1, 10, 0, 5}));
    fs::create_directories(dest() + "/20240501");
    // This is the name the memo has to take from its picture. A paired file gets no suffix, since
    // that would part it from its picture, so the run stops instead.
    writeText(dest() + "/20240501/VIMG0001.WAV", "someone else's");
    EXPECT_EQ(save().kind, SaveOutcome::Failed);
    // The message names the destination of the settings, not the dated folder below it.
    EXPECT_EQ(feedback.messages, (std::vector<RecordingFeedback::Message>{{4006, dest()}}));
    EXPECT_EQ(platform::testing::readText(dest() + "/20240501/VIMG0001.WAV"), "someone else's");
    // The picture before the memo was saved and keeps its number.
    EXPECT_EQ(storedNumber(), 1u);
    EXPECT_EQ(windowedDate(), "");
}

TEST_F(DcCtrlTest, SavedFilesAreOnTheDiskBeforeTheComparingDateOrTheNotice) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    camera.addFile(image("VIMG0002.JPG", "2024:05:02 10:00:00"));
    std::vector<std::string> calls;
    // Notes the state at the moment of the sync: which folders are passed, how many files are
    // already in place and whether the comparing date is stored yet.
    environment.syncToDisk = [&](const std::vector<std::string>& folders) {
        std::string call = "sync";
        for (const std::string& folder : folders) call += " " + fs::relative(folder, dest()).string();
        calls.push_back(call + ", " + std::to_string(saved().size()) + " saved, date '" + windowedDate() + "'");
        return platform::syncToDisk(folders);
    };
    EXPECT_EQ(save().kind, SaveOutcome::Saved);
    // One sync for the whole run, naming each folder once, after both files are in place and
    // before the date is written.
    EXPECT_EQ(calls, (std::vector<std::string>{"sync 20240501 20240502, 2 saved, date ''"}));
    EXPECT_EQ(windowedDate(), "20240502100000");

    // A sync that fails is a failed save: the move's message, no comparing date, no notice.
    fs::remove_all(dest());
    fs::create_directories(dest());
    // The first save stored a date here. Left in place, it would hide whether the failing save
    // below writes one.
    ASSERT_EQ(platform::RegKey::remove(platform::Hive::CurrentUser, "Software\\Vexlo\\VEXLO Tranzo\\Duplicate"),
              platform::RegStatus::Ok);
    environment.syncToDisk = [](const std::vector<std::string>&) { return platform::FileResult{EIO}; };
    EXPECT_EQ(save().kind, SaveOutcome::Failed);
    EXPECT_EQ(feedback.messages, (std::vector<RecordingFeedback::Message>{{4006, dest()}}));
    EXPECT_EQ(windowedDate(), "");
}

TEST_F(DcCtrlTest, ACardPastTheLastFileNumberHasItsFirstFilesSavedAndIsOfferedAgain) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    // File numbers are 16 bits wide, so 65535 is the last that can be asked for; files 65536 and
    // 65537 are out of reach.
    for (int i = 2; i <= 65537; ++i) {
        // Empty contents are enough, as these files are refused at the receive and passed over.
        FakeFile seen("SEEN.JPG", camlink::FileKind::JpegImage, {});
        seen.receiveResult = camResult(code::AlreadyTransferred);
        camera.addFile(seen);
    }
    EXPECT_EQ(save().kind, SaveOutcome::Failed);
    EXPECT_EQ(feedback.ids(), std::vector<unsigned>{4001});
    EXPECT_EQ(camera.count(CamOp::ReceiveDscFile), 65535);
    // The total shown stops at the last number that can be reached, not at the 65537 files on the
    // card.
    EXPECT_EQ(feedback.updates.back(), (std::pair<unsigned, unsigned>{65535, 65535}));
    EXPECT_EQ(saved(), std::vector<std::string>{"20240501/VIMG0001.JPG"});
    EXPECT_EQ(windowedDate(), "") << "the files past the last number are offered again";
}

TEST_F(DcCtrlTest, PairedMoviesImagesWithSoundAndOtherKinds) {
    camera.addFile(image("P0001.JPG", "2024:05:01 10:00:00"));
    // Bears the name of the picture before it, so it shares number 1 and takes that picture's VIMG
    // name instead of a VMOV name of its own.
    camera.addFile(FakeFile("P0001.AVI", camlink::FileKind::Movie, camlink::test::avi("2024:05:01 10:00:00")).madeAsFile()
                       .datedAt({2024, 5, 1, 10, 0, 0}));
    // One camera file with two parts: picture and sound are saved separately under the one number
    // 2.
    camera.addFile(FakeFile("VIMG0002.JPG", camlink::FileKind::JpegWithSound,
                            camlink::test::concat(jpegDated("2024:05:01 11:00:00"), camlink::test::wave()))
                       .datedAt({2024, 5, 1, 11, 0, 0}));
    camera.addFile(FakeFile("NOTE.TXT", camlink::FileKind::Other, {'h', 'i'}).datedAt({2024, 5, 1, 12, 0, 0}));
    fs::create_directories(dest() + "/20240501");
    // The text file is the third to need a number and its name is taken. As it is not paired, it
    // gets the suffix _001 and the run goes on.
    writeText(dest() + "/20240501/VIMG0003.TXT", "taken");
    EXPECT_EQ(save().kind, SaveOutcome::Saved);
    EXPECT_EQ(feedback.ids(), std::vector<unsigned>{});
    EXPECT_EQ(saved(), (std::vector<std::string>{"20240501/VIMG0001.AVI", "20240501/VIMG0001.JPG",
                                                 "20240501/VIMG0002.JPG", "20240501/VIMG0002.WAV",
                                                 "20240501/VIMG0003.TXT", "20240501/VIMG0003_001.TXT"}));
}

TEST(DcCtrlOpen, FailedOpensAreReportedOnManualSavesAndOnceRetriesRunOut) {
    struct Case {
        bool tried, manual;
        int retries;
        bool reported;
    };
    // Without retries a failed open is reported only if the first two flags are both set; at 20
    // retries it is reported whatever they are.
    const Case cases[] = {{true, true, 0, true},   {true, false, 0, false},  {true, false, 20, true},
                          {false, true, 0, false}, {false, false, 20, true}, {false, true, 20, true}};
    for (const Case& c : cases)
        EXPECT_EQ(reportsFailedOpen(c.tried, c.manual, c.retries), c.reported)
            << c.tried << c.manual << c.retries;
}

// The files of today's cameras and phones on a card, read through the card-folder link by
// both engines: kinds by name or first bytes, dates from inside them (else the file's time),
// their own extensions in upper case, sidecars with their picture, and their bytes unchanged.
TEST_F(DcCtrlTest, TodaysFilesKeepTheirFormInBothModes) {
    const std::string card = root + "/card";
    const std::string folder = card + "/DCIM/100PHONE/";
    fs::create_directories(folder);
    // Noon local time on a day of May 2024: years count from 1900 and months from 0. The -1 leaves
    // daylight saving to the library, and noon keeps the day clear of midnight.
    const auto localTime = [](int day) {
        std::tm tm{};
        tm.tm_year = 124, tm.tm_mon = 4, tm.tm_mday = day, tm.tm_hour = 12, tm.tm_isdst = -1;
        return std::mktime(&tm);
    };
    // Fits one-digit days only, as the leading 0 is fixed.
    const auto dated = [](int day) { return "2024:05:0" + std::to_string(day) + " 12:00:00"; };
    // Carries no date, so the file's time has to give the day.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
    // File day 9 marks entries that must not be dated by the file's time: a folder 20240509 would
    // give the mistake away. B.xmp has no date inside, yet goes to day 2 with B.dng and shares its
    // number. D.mov is made with a zero creation time and falls back to its file day, 4. Silent
    // mode names movies VIMG as well, where windowed mode uses VMOV.
    const struct {
        const char* cameraName;
        Bytes bytes;
        int fileDay;           // the file's time, which counts where nothing inside dates it
        const char* windowed;  // below the destination; "" when nothing is saved
        const char* silent;
    } cases[] = {
        {"A.JPG", camlink::test::jpeg(camlink::test::tiffBlock(false, {}, {{0x9003, dated(1)}})), 9,
         "20240501/VIMG0001.JPG", "20240501-VIMG0001.JPG"},
        {"B.dng", camlink::test::tiffBlock(false, {{0x010F, "Vexlo"}}, {{0x9003, dated(2)}}), 9,
         "20240502/VIMG0002.DNG", "20240502-VIMG0002.DNG"},
        {"B.xmp", {'<', 'x', '/', '>'}, 9, "20240502/VIMG0002.XMP", "20240502-VIMG0002.XMP"},
        {"C.MP4", camlink::test::isoMovie("isom", std::uint64_t(localTime(3)) + 2082844800u), 9,
         "20240503/VMOV0003.MP4", "20240503-VIMG0003.MP4"},
        {"D.mov", camlink::test::isoMovie("qt  ", 0), 4, "20240504/VMOV0004.MOV", "20240504-VIMG0004.MOV"},
        {"E.PNG", png, 5, "20240505/VIMG0005.PNG", "20240505-VIMG0005.PNG"},
        {"F.RAW", camlink::test::tiffBlock(true, {}, {{0x9003, dated(6)}}), 9,  // known by its first bytes
         "20240506/VIMG0006.RAW", "20240506-VIMG0006.RAW"},
        {"G.TXT", {'n', 'o', 't', 'e'}, 7, "20240507/VIMG0007.TXT", ""},  // silent mode leaves it
    };
    for (const auto& c : cases) {
        camlink::test::writeFile(folder + c.cameraName, c.bytes);
        // Set after the write, which would otherwise renew the file's time.
        const timespec times[2] = {{localTime(c.fileDay), 0}, {localTime(c.fileDay), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder + c.cameraName).c_str(), times, 0), 0);
    }
    camlink::CardCamLink link(camlink::CardOptions{{}, card, {}});
    // The fixture's engine is bound to the fake camera, so this test builds its own over the card
    // link; settings, store and feedback stay the fixture's.
    DcCtrl windowed{link, xif, feedback,
                    EngineEnvironment{[] { return CalendarDate{2024, 6, 30}; }, [](const std::string&) { return 1ull << 40; }, {}}};
    camlink::CommPortParams params{10, 3, {7, 1}};
    ASSERT_EQ(runSaveSequence(windowed, settings, params, true, kRetryLimit, store, feedback).kind, SaveOutcome::Saved);
    EXPECT_EQ(feedback.ids(), std::vector<unsigned>{});

    const std::string silentDest = root + "/silent";
    fs::create_directories(silentDest);
    std::vector<std::string> told;
    SilentReport report([&told](const std::string& line) { told.push_back(line); });
    ASSERT_EQ(SilentJob(link, xif, silentDest, report).run(params, false).code, kSuccess);
    // Seven lines for the saved files and one closing line with the counts.
    ASSERT_EQ(told.size(), 8u);
    EXPECT_EQ(told[2], "B.xmp -> " + silentDest + "/20240502-VIMG0002.XMP");
    // Nothing is skipped although the windowed run has just saved the same card: its save does not
    // count as one for silent mode.
    EXPECT_EQ(told.back(), "7 saved, 0 skipped as saved before, 1 left for their kind: G.TXT");
    // Again: the camera refuses everything as transferred before, the note too.
    told.clear();
    ASSERT_EQ(SilentJob(link, xif, silentDest, report).run(params, false).code, kSuccess);
    EXPECT_EQ(told, std::vector<std::string>{"0 saved, 8 skipped as saved before, 0 left for their kind"});

    std::vector<std::string> windowedNames, silentNames;
    for (const auto& c : cases) {
        if (*c.windowed) windowedNames.push_back(c.windowed);
        if (*c.silent) silentNames.push_back(c.silent);
        const Bytes original = camlink::test::readFile(folder + c.cameraName);
        if (c.cameraName[0] == 'A') continue;  // the JPEG is the Parts' own: it may be dated
        // The card's file is read after all the runs, so it is compared as they left it.
        EXPECT_EQ(camlink::test::readFile(dest() + "/" + c.windowed), original) << c.windowed;
        if (*c.silent) {
            EXPECT_EQ(camlink::test::readFile(silentDest + "/" + c.silent), original) << c.silent;
        }
    }
    std::sort(windowedNames.begin(), windowedNames.end());
    EXPECT_EQ(saved(), windowedNames);
    // Needs no sort: the table goes up by day, which is already the order of the names.
    EXPECT_EQ(platform::testing::namesIn(silentDest), silentNames);
}

}  // namespace
}  // namespace tranzo
