/*
 * Runs whole silent jobs against a scripted camera and compares the outcome with what is left
 * behind: the saved names, the stored comparing date, the next file number and the camera's record
 * of calls. Tests put files on the fixture's camera, spoil some of them, and start the job through
 * run for the bare code or runJob for code and subject. Camera, settings and destination last for
 * a whole test, so a second run meets what the first one left. Loops over cases therefore reset
 * whatever would carry over from one case to the next.
 */
#include "tranzo/core/SilentJob.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "camlink/Dates.h"
#include "tracelog/LogWriterHelper.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/tests/SilentFixture.h"

namespace tranzo {
namespace {

using platform::testing::namesIn;
using platform::testing::readText;
using platform::testing::writeText;
using camlink::camResult;
using camlink::fake::CamOp;
using camlink::FileKind;
using camlink::fake::FakeFile;
namespace code = camlink::code;

class SilentJobTest : public testing::SilentFixture {};

// Numbers run on across days: the third file has a new date but gets 0003, not 0001.
TEST_F(SilentJobTest, SavesEveryFileByDateAndNumber) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    camera.addFile(image("VIMG0002.JPG", "2024:05:01 11:00:00"));
    camera.addFile(image("VIMG0003.JPG", "2024:05:02 09:30:00"));
    EXPECT_EQ(run(), kSuccess);
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG", "20240501-VIMG0002.JPG",
                                                         "20240502-VIMG0003.JPG"}));
    // The stored date is that of the newest file, written as fourteen digits: 2024:05:02 09:30:00
    // becomes 20240502093000.
    EXPECT_EQ(storedDate(), "20240502093000");
    EXPECT_EQ(camera.openHandles(), 0u);
}

// Each case spoils one camera answer or one file and expects the matching result code. Whatever
// the step, a failed run must store no date and leave no open handle, temporary file or memory
// block.
TEST_F(SilentJobTest, ResultCodesFromTheCameraAnswers) {
    struct Case {
        const char* what;
        std::function<void(camlink::fake::FakeCamLink&)> script;
        int expected;
    };
    const auto answer = [](CamOp op, std::uint16_t c) {
        return [op, c](camlink::fake::FakeCamLink& cam) { cam.setResult(op, camResult(c)); };
    };
    // Takes a pointer to member, so one helper can spoil either the size or the receive result. It
    // touches files()[0], so the script may run only after the file has been added.
    const auto fileAnswer = [](camlink::CamResult FakeFile::*field, int c) {
        return [field, c](camlink::fake::FakeCamLink& cam) {
            cam.files()[0].*field = camResult(c);
            cam.files()[0].deliverOnFailure = true;  // the engine must release what it got
        };
    };
    // The codes -185 and -159 have results of their own, while -152 and an unlisted code such as 7
    // both end as kReceiveFailed. A failed size query counts as a full disk.
    const Case cases[] = {
        {"no camera", answer(CamOp::OpenCommPort, code::NoCamera), kNoConnection},
        {"mode unreadable", answer(CamOp::GetOverlapTransferMode, code::LinkLost), kOverlapMode},
        {"mode not set", answer(CamOp::SetOverlapTransferMode, code::LinkLost), kOverlapMode},
        {"camera id", answer(CamOp::GetCameraID, code::LinkLost), kCameraIdUnreadable},
        {"card id", answer(CamOp::GetCardID, code::LinkLost), kCardIdUnreadable},
        {"date not set", answer(CamOp::SetComparingDate, code::LinkLost), kComparingDateFailed},
        {"date not read", answer(CamOp::GetComparingDate, code::LinkLost), kComparingDateFailed},
        {"count", answer(CamOp::GetTotalFile, code::LinkLost), kFileCountUnreadable},
        {"size", fileAnswer(&FakeFile::sizeResult, code::NoSuchFile), kDiskFull},
        {"-185", fileAnswer(&FakeFile::receiveResult, -185), kForeignFormat},
        {"-159", fileAnswer(&FakeFile::receiveResult, -159), kCameraRefusedPc},
        {"-152", fileAnswer(&FakeFile::receiveResult, -152), kReceiveFailed},
        {"other receive code", fileAnswer(&FakeFile::receiveResult, 7), kReceiveFailed},
        {"no camera date for an undated file",
         [](camlink::fake::FakeCamLink& cam) {
             // With no date inside the file the engine has to ask the camera for one, and that
             // answer fails too, so there is no date left to build a name from.
             cam.files()[0].bytes = testing::SilentFixture::jpegUndated();
             cam.files()[0].dateResult = camResult(code::FileUnreadable);
         },
         kFileDateUnreadable},
        {"sound without a sound part",
         [](camlink::fake::FakeCamLink& cam) { cam.files()[0].kind = FileKind::Sound; }, kExifFailed},
    };
    for (const Case& c : cases) {
        // A new camera drops the scripted answers of the case before. The settings need no reset
        // here, because no case gets as far as storing a date.
        camera = camlink::fake::FakeCamLink();
        camera.setHighWord(0x1234);  // only the low word is the code
        camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
        c.script(camera);
        const Outcome outcome = runJob();
        EXPECT_EQ(outcome.code, c.expected) << c.what;
        // The line on standard error names the file a file's failure is about.
        const bool aboutTheFile = c.expected == kForeignFormat || c.expected == kCameraRefusedPc ||
                                  c.expected == kReceiveFailed || c.expected == kFileDateUnreadable ||
                                  c.expected == kExifFailed;
        // The subject has three forms: name and number once a file has been received or refused,
        // the number alone when its size could not be read, and nothing when the failure concerns
        // the connection, the camera or the card.
        const std::string subject = aboutTheFile ? "VIMG0001.JPG (file 1)" : c.expected == kDiskFull ? "file 1" : "";
        EXPECT_EQ(outcome.subject, subject) << c.what;
        EXPECT_EQ(storedDate(), "") << c.what;
        EXPECT_EQ(camera.openHandles(), 0u) << c.what;
        EXPECT_TRUE(namesIn(temp()).empty()) << c.what;
        // The fixture checks the blocks once more at the end, but only a check inside the loop can
        // tell which case leaked.
        EXPECT_EQ(camlink::memBlocksInUse(), blocksBefore) << c.what;
    }
}

TEST_F(SilentJobTest, AMissingDestinationIsCreatedOneLevelDeep) {
    camlink::CommPortParams params{10, 3, {7, 1}};
    // A missing parent (a mount point not mounted) is not made up on the system disk.
    const Outcome deeper = SilentJob(camera, xif, root + "/missing/deeper").run(params, false);
    // The outcome names the folder asked for, not the missing parent that caused the refusal.
    EXPECT_EQ(deeper.code, kWriteProtected);
    EXPECT_EQ(deeper.subject, root + "/missing/deeper");
    EXPECT_FALSE(std::filesystem::exists(root + "/missing"));
    // The destination is checked before the port is opened, so a bad folder costs no camera
    // traffic.
    EXPECT_EQ(camera.count(CamOp::OpenCommPort), 0);

    // Here the parent exists, so the last level is made, even though the camera holds no files to
    // put there.
    EXPECT_EQ(SilentJob(camera, xif, root + "/new").run(params, false).code, kSuccess);
    EXPECT_TRUE(std::filesystem::is_directory(root + "/new"));
}

// Covers two ways of having nothing to do: a camera without files, and a card whose only file was
// fetched by the run before. Neither may be reported as an error.
TEST_F(SilentJobTest, EmptyCameraAndNothingNewAreSuccess) {
    EXPECT_EQ(run(), kSuccess);
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    EXPECT_EQ(run(), kSuccess);
    EXPECT_EQ(run(), kSuccess);  // refused by the camera: transferred before
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG"}));
}

// Each kind goes through its own route, from memory or from a file the camera made on disk. The
// expected names show that the extension follows the content and that a picture with sound gives
// two files under one number.
TEST_F(SilentJobTest, KindsInMemoryAndAsFiles) {
    using camlink::test::avi;
    using camlink::test::concat;
    using camlink::test::wave;
    struct Case {
        FakeFile file;
        std::vector<std::string> saved;
    };
    const std::string date = "2023:12:24 18:00:00";
    const Case cases[] = {
        {FakeFile("A.JPG", FileKind::JpegImage, jpegDated(date)), {"20231224-VIMG0001.JPG"}},
        {FakeFile("A.TIF", FileKind::TiffImage, camlink::test::tiffBlock(true, {{0x0132, date}}, {})),
         {"20231224-VIMG0001.TIF"}},
        {FakeFile("A.WAV", FileKind::Sound, wave(date)), {"20231224-VIMG0001.WAV"}},
        {FakeFile("A.WAV", FileKind::Sound, wave(date)).madeAsFile(), {"20231224-VIMG0001.WAV"}},
        {FakeFile("A.JPG", FileKind::JpegWithSound, concat(jpegDated(date), wave())),
         {"20231224-VIMG0001.JPG", "20231224-VIMG0001.WAV"}},
        {FakeFile("A.AVI", FileKind::Movie, avi(date)), {"20231224-VIMG0001.AVI"}},
        {FakeFile("A.AVI", FileKind::Movie, avi(date)).madeAsFile(), {"20231224-VIMG0001.AVI"}},
        // A file made on disk of a kind other than sound or movie is skipped.
        {FakeFile("A.JPG", FileKind::JpegImage, jpegDated(date)).madeAsFile(), {}},
        // Other kinds are received and extracted, but nothing of them is kept.
        {FakeFile("A.JPG", FileKind::Other, jpegDated(date)), {}},
    };
    for (const Case& c : cases) {
        // Every case expects number 0001, so folder and settings must both be cleared. With the
        // settings kept, the file number would move on from case to case and the stored comparing
        // date would reach the next run.
        std::filesystem::remove_all(dest());
        std::filesystem::create_directory(dest());
        (void)platform::RegKey::remove(platform::Hive::CurrentUser, "Software\\Vexlo");  // absent at first
        camera = camlink::fake::FakeCamLink();
        camera.addFile(c.file);
        EXPECT_EQ(run(), kSuccess) << kindCode(c.file.kind) << " " << c.file.makeFile;
        EXPECT_EQ(namesIn(dest()), c.saved) << kindCode(c.file.kind) << " " << c.file.makeFile;
        EXPECT_TRUE(namesIn(temp()).empty()) << kindCode(c.file.kind) << " " << c.file.makeFile;
    }
}

TEST_F(SilentJobTest, UndatedFilesTakeTheCameraDate) {
    FakeFile undated = FakeFile("A.JPG", FileKind::JpegImage, jpegUndated()).datedAt({2022, 3, 4, 5, 6, 7});
    FakeFile sound = FakeFile("B.WAV", FileKind::Sound, camlink::test::wave()).madeAsFile().datedAt({2021, 11, 12, 13, 14, 15});
    camera.addFile(undated);
    camera.addFile(sound);
    EXPECT_EQ(run(), kSuccess);
    // Numbers follow the order on the card, while the listing is sorted by name. The sound is the
    // second file and has 0002, yet comes first because 20211112 sorts before 20220304.
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20211112-VIMG0002.WAV", "20220304-VIMG0001.JPG"}));
    // The date is written into the saved files as well.
    camlink::XifDateTime inner{};
    // The date is read back from the saved file itself, so a correct file name alone would not
    // pass.
    ASSERT_EQ(xif.GetXIFDateTimeFile((dest() + "/20220304-VIMG0001.JPG").c_str(), &inner), 0);
    EXPECT_EQ(inner, (camlink::XifDateTime{2022, 3, 4, 5, 6, 7}));
    ASSERT_EQ(xif.GetXIFDateTimeFile((dest() + "/20211112-VIMG0002.WAV").c_str(), &inner), 0);
    EXPECT_EQ(inner, (camlink::XifDateTime{2021, 11, 12, 13, 14, 15}));
}

// The first run sets a comparing date; the second fails on its last file. What was saved before
// the failure stays, but the date must not move, or the card's files up to the new date would no
// longer be offered.
TEST_F(SilentJobTest, AStoppedRunKeepsItsFilesAndTheStoredDate) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    EXPECT_EQ(run(), kSuccess);
    ASSERT_EQ(storedDate(), "20240501100000");

    camera.addFile(image("VIMG0002.JPG", "2024:06:01 10:00:00"));
    camera.addFile(image("VIMG0003.JPG", "2024:06:02 10:00:00"));
    camera.addFile(image("VIMG0004.JPG", "2024:06:03 10:00:00"));
    // Index 3 is VIMG0004.JPG, as the file of the first run is still on the card at index 0.
    camera.files()[3].receiveResult = camResult(code::LinkLost);
    EXPECT_EQ(run(), kReceiveFailed);
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG", "20240601-VIMG0002.JPG",
                                                         "20240602-VIMG0003.JPG"}));
    EXPECT_EQ(storedDate(), "20240501100000");
}

// Files are received a few ahead of the one being moved; a failure at any step of a file in
// the middle of the card ends the run there all the same.
TEST_F(SilentJobTest, AFailureInTheMiddleOfACardKeepsExactlyTheFilesBeforeIt) {
    // Sends the log into the sandbox, where the test can read it back and delete it between cases.
    const platform::testing::ScopedEnv state("XDG_STATE_HOME", root + "/state");
    const std::string log = root + "/state/vexlo/tranzo.log";
    struct Case {
        const char* what;
        std::function<void(FakeFile&)> spoil;
        int expected;
    };
    const Case cases[] = {
        {"receive", [](FakeFile& f) { f.receiveResult = camResult(code::LinkLost); }, kReceiveFailed},
        {"camera date",
         [](FakeFile& f) {
             f.bytes = jpegUndated();
             f.dateResult = camResult(code::FileUnreadable);
         },
         kFileDateUnreadable},
        {"extraction", [](FakeFile& f) { f.kind = FileKind::Sound; }, kExifFailed},
        {"date of the sound part, given before its move",
         [](FakeFile& f) {
             // The picture has its own date and the added wave has none, so the camera's date is
             // needed for the sound alone. Its failure must keep the picture out of the
             // destination as well: the expected list ends with file 5.
             f.kind = FileKind::JpegWithSound;
             f.bytes = camlink::test::concat(f.bytes, camlink::test::wave());
             f.dateResult = camResult(code::FileUnreadable);
         },
         kFileDateUnreadable},
    };
    // With the sixth of twelve failing there are five files that must be kept and six behind it
    // that may already be on their way when the run stops.
    constexpr int kFiles = 12, kFailing = 6;
    for (const Case& c : cases) {
        std::filesystem::remove_all(dest());
        std::filesystem::create_directory(dest());
        std::filesystem::remove_all(root + "/state");
        LogWriterHelper::setProgramName("tranzo");  // a new log for each case
        (void)platform::RegKey::remove(platform::Hive::CurrentUser, "Software\\Vexlo");
        camera = camlink::fake::FakeCamLink();
        std::vector<std::string> expected;
        for (int i = 1; i <= kFiles; ++i) {
            char name[16], date[32], saved[32];
            std::snprintf(name, sizeof name, "VIMG%04d.JPG", i);
            std::snprintf(date, sizeof date, "2024:05:01 10:%02d:00", i);
            FakeFile file = image(name, date);
            if (i == kFailing) c.spoil(file);
            camera.addFile(file);
            // Numbering starts at 1 and no file is skipped, so the saved number equals the place
            // on the card.
            std::snprintf(saved, sizeof saved, "20240501-VIMG%04d.", i);
            if (i < kFailing) expected.push_back(saved + std::string("JPG"));
        }

        const Outcome outcome = runJob();
        EXPECT_EQ(outcome.code, c.expected) << c.what;
        EXPECT_EQ(namesIn(dest()), expected) << c.what;
        EXPECT_TRUE(namesIn(temp()).empty()) << c.what;
        EXPECT_EQ(camlink::memBlocksInUse(), blocksBefore) << c.what;
        // Only the five saved files used up a number, so the next one is 6, the number the failing
        // file would have had. Adding 0u makes the value unsigned for the comparison.
        EXPECT_EQ(nextFileNumber(Mode::Silent), kFailing + 0u) << c.what;
        EXPECT_EQ(storedDate(), "") << c.what;
        std::vector<std::string> received;
        for (const camlink::fake::Call& call : camera.calls()) {
            if (call.op == CamOp::ReceiveDscFile) received.push_back(call.args[1]);
        }
        // The count may be above six, since files are fetched ahead, and how far ahead is left
        // open. What is fixed is the order: the second argument of each receive call must run 1,
        // 2, 3 without gap or repeat.
        ASSERT_GE(received.size(), std::size_t{kFailing}) << c.what;
        for (std::size_t i = 0; i < received.size(); ++i) EXPECT_EQ(received[i], std::to_string(i + 1)) << c.what;

        // The log reads as if the files had been saved one after the other: every line of a file
        // before those of the next, nothing of the files after the failing one. The files' lines
        // follow the count and end where the camera is closed.
        std::vector<std::string> fileLines;
        bool files = false;
        std::istringstream text(readText(log));
        for (std::string line; std::getline(text, line);) {
            // Cuts off what comes before the message: the part up to "] " and then one more word.
            // From a line "[x] y S:foo" the inner search finds the blank after y, and "S:foo" is
            // left.
            const std::string message = line.substr(line.find(' ', line.find("] ") + 2) + 1);
            if (message.rfind("S:closeCommPort", 0) == 0) break;
            if (files) fileLines.push_back(message);
            // The flag is set after the line has had its chance to be stored, so the count line
            // itself is not taken as a line of a file.
            files = files || message.rfind("S:DcxtpGetTotalFile", 0) == 0;
        }
        const std::vector<std::string> oneFile = {"S:DcxtpReceiveDscFile:result = 0", "N:wMakeFileFlg=0",
                                            "S:GetXIFDateTimeMem:result = 0", "S:ExtractXIFFromMem:result = 0"};
        // Five lines are expected for each file, the size line with its id and the four of
        // oneFile, which makes 25 for the five files before the failing one.
        std::vector<std::string> wanted;
        for (int i = 1; i < kFailing; ++i) {
            wanted.push_back("S:DcxtpGetFileSize:result = 0:id = " + std::to_string(i));
            wanted.insert(wanted.end(), oneFile.begin(), oneFile.end());
        }
        // Must be an ASSERT: the iterator range and the index below reach up to element 25, so at
        // least 26 lines have to be there.
        ASSERT_GT(fileLines.size(), wanted.size()) << c.what;
        EXPECT_EQ(std::vector<std::string>(fileLines.begin(), fileLines.begin() + static_cast<long>(wanted.size())), wanted)
            << c.what;
        EXPECT_EQ(fileLines[wanted.size()], "S:DcxtpGetFileSize:result = 0:id = " + std::to_string(kFailing)) << c.what;
        // A further size line would mean that a file fetched ahead had reached the log. Only
        // remarks on the failing file may follow its own size line.
        for (std::size_t i = wanted.size() + 1; i < fileLines.size(); ++i)
            EXPECT_EQ(fileLines[i].find("GetFileSize"), std::string::npos) << c.what << ": " << fileLines[i];
    }
}

TEST_F(SilentJobTest, FilesMadeUnderTheSameNameAreEachSavedWhole) {
    // The camera makes each in the temporary folder under its camera name, while other files
    // are on their way.
    const camlink::test::Bytes first = camlink::test::wave("2024:05:01 10:01:00"), second = camlink::test::wave("2024:05:02 10:03:00");
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    camera.addFile(FakeFile("VSOU0001.WAV", FileKind::Sound, first).madeAsFile());
    camera.addFile(image("VIMG0002.JPG", "2024:05:01 10:02:00"));
    camera.addFile(FakeFile("VSOU0001.WAV", FileKind::Sound, second).madeAsFile());
    camera.addFile(image("VIMG0003.JPG", "2024:05:02 10:04:00"));
    EXPECT_EQ(run(), kSuccess);
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG", "20240501-VIMG0002.WAV",
                                                         "20240501-VIMG0003.JPG", "20240502-VIMG0004.WAV",
                                                         "20240502-VIMG0005.JPG"}));
    // Comparing the bytes shows that neither sound replaced the other in the temporary folder; the
    // names alone would look right even if both held the same content.
    EXPECT_EQ(readText(dest() + "/20240501-VIMG0002.WAV"), std::string(first.begin(), first.end()));
    EXPECT_EQ(readText(dest() + "/20240502-VIMG0004.WAV"), std::string(second.begin(), second.end()));
}

TEST_F(SilentJobTest, ATakenNameMovesOnAndNothingIsOverwritten) {
    // What a run stopped between a move and its number's commit, or lost settings, leave.
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    // The first file finds number 1 taken and becomes 0002. For this one 0003.JPG is free but
    // 0003.WAV is not, so the pair moves on together to 0004. Picture and sound must share a
    // number, which is why both names are checked before either is used.
    camera.addFile(FakeFile("VIMG0002.JPG", FileKind::JpegWithSound, camlink::test::concat(jpegDated("2024:05:01 11:00:00"),
                                                                     camlink::test::wave())));
    writeText(dest() + "/20240501-VIMG0001.JPG", "someone else's");
    writeText(dest() + "/20240501-VIMG0003.WAV", "a sound of an earlier run");
    EXPECT_EQ(run(), kSuccess);
    EXPECT_EQ(readText(dest() + "/20240501-VIMG0001.JPG"), "someone else's");
    EXPECT_EQ(readText(dest() + "/20240501-VIMG0003.WAV"), "a sound of an earlier run");
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG", "20240501-VIMG0002.JPG",
                                                         "20240501-VIMG0003.WAV", "20240501-VIMG0004.JPG",
                                                         "20240501-VIMG0004.WAV"}));
    // Numbers passed over because of a taken name are not tried again: the pair used 4, so 5 is
    // next.
    EXPECT_EQ(nextFileNumber(Mode::Silent), 5u);
}

// Keeps anyone from adding to `folder` (root too: the immutable flag) while it lives.
class Unwritable {
public:
    explicit Unwritable(std::string folder) : folder_(std::move(folder)) { ok_ = set(true); }
    ~Unwritable() {
        // Undone only when the lock was really set, so a failed attempt does not touch the
        // folder's flags a second time.
        if (ok_) set(false);
    }
    bool ok() const { return ok_; }

private:
    // Mode bits do not hold back root, so root needs the immutable flag, which some file systems
    // lack; then the result is false. For other users taking away the write bit is enough, and a
    // failure there throws instead of returning false.
    bool set(bool on) {
        if (::geteuid() != 0) {
            std::filesystem::permissions(folder_, std::filesystem::perms(on ? 0500 : 0700));
            return true;
        }
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        // The present flags are read first so that only the immutable bit changes. If the reading
        // fails, the && below skips the write, and flags computed from zero are never stored.
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) ::close(fd);
        return done;
    }
    std::string folder_;
    bool ok_ = false;
};

TEST_F(SilentJobTest, AFailedMoveIsNotCountedAsSaved) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    // Declared outside the block so that the lock is gone before the checks run, while the outcome
    // is still at hand.
    Outcome outcome;
    {
        const Unwritable locked(dest());
        if (!locked.ok()) GTEST_SKIP() << "this file system cannot refuse root a new file";
        outcome = runJob();
    }
    EXPECT_EQ(outcome.code, kWriteProtected);
    EXPECT_EQ(outcome.subject, dest() + "/20240501-VIMG0001.JPG");
    EXPECT_TRUE(namesIn(dest()).empty());
    EXPECT_EQ(storedDate(), "");
    // The number is used up only by a move that succeeded, so the next run starts with 1 again.
    EXPECT_EQ(nextFileNumber(Mode::Silent), 1u);
}

TEST_F(SilentJobTest, FilesPastTheLastFileNumberAreNotLeftBehindQuietly) {
    // 65537 files; all but the first were fetched before, so the run is quick.
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    // These have no bytes and answer that they were transferred before, so each costs one refused
    // receive call and no saved file.
    for (int i = 2; i <= 65537; ++i) {
        FakeFile seen("SEEN.JPG", FileKind::JpegImage, {});
        seen.receiveResult = camResult(code::AlreadyTransferred);
        camera.addFile(seen);
    }
    const Outcome outcome = runJob();
    EXPECT_EQ(outcome.code, kFileCountUnreadable);
    // The run asks for files 1 to 65535, the highest number that fits in 16 bits; 65537 less 65535
    // leaves 2. It keeps what it saved but does not report success.
    EXPECT_EQ(outcome.subject, "2 of the camera's 65537 files");
    EXPECT_EQ(camera.count(CamOp::ReceiveDscFile), 65535);
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG"}));
    EXPECT_EQ(storedDate(), "") << "the files left behind are offered again";
}

TEST_F(SilentJobTest, SavedFilesAreOnTheDiskBeforeTheComparingDateCoversThem) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    camera.addFile(image("VIMG0002.JPG", "2024:05:02 10:00:00"));
    std::vector<std::string> calls;
    // The hook notes what is true at the moment of the sync, the files in the folder and the
    // stored date, and then does the real sync. Looking only after the run could not show the
    // order of the steps.
    environment.syncToDisk = [&](const std::vector<std::string>& folders) {
        calls.push_back("sync " + folders.at(0) + " holding " + std::to_string(namesIn(dest()).size()) +
                        " files, stored date '" + storedDate() + "'");
        return platform::syncToDisk(folders);
    };
    EXPECT_EQ(run(), kSuccess);
    // One sync for the whole run, with both files in place and no date stored yet. In the other
    // order a power failure could leave a date that covers files which never reached the disk.
    EXPECT_EQ(calls, (std::vector<std::string>{"sync " + dest() + " holding 2 files, stored date ''"}));
    EXPECT_EQ(storedDate(), "20240502100000");

    calls.clear();
    EXPECT_EQ(run(), kSuccess);  // nothing new: nothing to sync
    EXPECT_TRUE(calls.empty());
}

TEST_F(SilentJobTest, AFailedSyncIsAFailedRun) {
    struct Case {
        int error;
        int expected;
    };
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    // A full disk and an exhausted quota share one result; an input/output error and a read-only
    // file system share the other.
    for (const Case c : {Case{ENOSPC, kDiskFull}, Case{EDQUOT, kDiskFull}, Case{EIO, kWriteProtected},
                         Case{EROFS, kWriteProtected}}) {
        environment.syncToDisk = [&c](const std::vector<std::string>&) { return platform::FileResult{c.error}; };
        // Asks for duplicates so that the one file on the card is sent again in every case; a run
        // that saves nothing does not sync, and the scripted error would not be met.
        const Outcome outcome = runJob(/*duplicate=*/true);
        EXPECT_EQ(outcome.code, c.expected) << c.error;
        EXPECT_EQ(outcome.subject, dest());
        EXPECT_EQ(storedDate(), "") << c.error;
    }
}

TEST_F(SilentJobTest, TheRootFolderIsNoDestination) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    // The parent of the root is the root itself, so a long chain of .. steps ends there even when
    // it has more steps than the folder has levels. Comparing the text with "/" would miss all but
    // the first of these.
    for (const std::string& root : std::vector<std::string>{"/", "//", "/.", dest() + "/../../../../../../../../../.."}) {
        camlink::CommPortParams params{10, 3, {7, 1}};
        const Outcome outcome = SilentJob(camera, xif, root).run(params, false);
        EXPECT_EQ(outcome.code, kWriteProtected) << root;
        EXPECT_EQ(camera.count(CamOp::OpenCommPort), 0) << root;
    }
}

TEST_F(SilentJobTest, TheWorkFoldersOfKilledRunsAreRemovedAndNothingElse) {
    namespace fs = std::filesystem;
    const auto folderWithPart = [](const std::string& folder) {
        fs::create_directories(folder);
        writeText(folder + "/XIF0001.JPG", "a part");
        return folder;
    };
    // The only entry that meets every condition for removal: the prefix with six characters after
    // it, a real folder, and no lock on it.
    folderWithPart(temp() + "/tranzo-k1ll3d");
    const std::string running = folderWithPart(temp() + "/tranzo-runnin");
    // A flock belongs to the open descriptor, not to the process, so the job meets it as a foreign
    // lock although both run in this one process. It must stay open until the run is over.
    const int held = ::open(running.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a run that is still going
    // The link has a fitting name but is no folder itself. Following it would delete files outside
    // the temporary folder.
    fs::create_directory_symlink(folderWithPart(root + "/elsewhere"), temp() + "/tranzo-l1nked");
    folderWithPart(temp() + "/tranzo-other-name");
    writeText(temp() + "/tranzo-a-file", "not a folder");
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));

    EXPECT_EQ(run(), kSuccess);
    EXPECT_EQ(namesIn(temp()), (std::vector<std::string>{"tranzo-a-file", "tranzo-l1nked", "tranzo-other-name",
                                                        "tranzo-runnin"}));
    EXPECT_EQ(namesIn(running), std::vector<std::string>{"XIF0001.JPG"});
    EXPECT_EQ(namesIn(root + "/elsewhere"), std::vector<std::string>{"XIF0001.JPG"});
    ::close(held);
    // The fixture expects an empty temporary folder at the end, so the survivors are cleared here.
    // For the link, remove_all takes the link and not its target.
    for (const std::string& name : namesIn(temp())) fs::remove_all(temp() + "/" + name);
}

// Silent and windowed mode keep separate comparing dates and file numbers. A silent run must leave
// the windowed ones as they were, or a windowed start would miss files it never fetched.
TEST_F(SilentJobTest, RepeatSuppressionUsesTheSilentKeysOnly) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    camera.addFile(image("VIMG0002.JPG", "2024:05:03 10:00:00"));
    EXPECT_EQ(run(), kSuccess);
    EXPECT_EQ(camera.overlapMode(), 1);
    EXPECT_EQ(storedDate(), "20240503100000");
    EXPECT_EQ(storedDate("Software\\Vexlo\\VEXLO Tranzo\\Duplicate"), "");
    EXPECT_EQ(nextFileNumber(Mode::Windowed), 1u);

    EXPECT_EQ(run(), kSuccess);  // nothing new
    EXPECT_EQ(namesIn(dest()).size(), 2u);

    EXPECT_EQ(run(/*duplicate=*/true), kSuccess);  // -sd: everything again, under new numbers
    EXPECT_EQ(camera.overlapMode(), 0);
    // The second copies get 3 and 4, as the run that found nothing new used no number. Sorting by
    // date puts 0003 before 0002.
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG", "20240501-VIMG0003.JPG",
                                                         "20240503-VIMG0002.JPG", "20240503-VIMG0004.JPG"}));
    EXPECT_EQ(storedDate(), "20240503100000");
}

}  // namespace
}  // namespace tranzo
