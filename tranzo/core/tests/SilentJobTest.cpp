/*
 * Runs whole silent transfers against a scripted camera and checks what they leave: the result
 * code and its subject, the files in the destination, the stored comparing date and the next file
 * number. A test adds files to the camera, starts the job with run() or runJob(), and then looks
 * at the folder and the registry. The stored date moves on after a successful run and stays put
 * after a failed one, which is what lets a later run catch up. The number counter continues from
 * run to run, so tests that expect certain names depend on where it starts.
 */
#include "tranzo/core/SilentJob.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "camlink/Dates.h"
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

TEST_F(SilentJobTest, SavesEveryFileByDateAndNumber) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    camera.addFile(image("VIMG0002.JPG", "2024:05:01 11:00:00"));
    camera.addFile(image("VIMG0003.JPG", "2024:05:02 09:30:00"));
    EXPECT_EQ(run(), kSuccess);
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG", "20240501-VIMG0002.JPG",
                                                         "20240502-VIMG0003.JPG"}));
    // The stored date is that of the newest file, the third, and not the time of the run.
    EXPECT_EQ(storedDate(), "20240502093000");
    EXPECT_EQ(camera.openHandles(), 0u);
}

TEST_F(SilentJobTest, ResultCodesFromTheCameraAnswers) {
    struct Case {
        const char* what;
        std::function<void(camlink::fake::FakeCamLink&)> script;
        int expected;
    };
    // Builds a script that makes one camera call fail with the given code. Both values are
    // captured by copy, because the script is kept in the table and runs long after this lambda
    // has returned.
    const auto answer = [](CamOp op, std::uint16_t c) {
        return [op, c](camlink::fake::FakeCamLink& cam) { cam.setResult(op, camResult(c)); };
    };
    // Does the same for a result that belongs to the file. The member pointer chooses which of the
    // file's results is set, so one helper serves both the size and the receive cases.
    const auto fileAnswer = [](camlink::CamResult FakeFile::*field, int c) {
        return [field, c](camlink::fake::FakeCamLink& cam) {
            cam.files()[0].*field = camResult(c);
            cam.files()[0].deliverOnFailure = true;  // the engine must release what it got
        };
    };
    // Ordered roughly as a run meets the calls. Receive codes without a meaning of their own, such
    // as -152 and 7, all end as kReceiveFailed.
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
             cam.files()[0].bytes = testing::SilentFixture::jpegUndated();
             cam.files()[0].dateResult = camResult(code::FileUnreadable);
         },
         kFileDateUnreadable},
        {"sound without a sound part",
         [](camlink::fake::FakeCamLink& cam) { cam.files()[0].kind = FileKind::Sound; }, kExifFailed},
    };
    for (const Case& c : cases) {
        // A new camera for each case, since a scripted result would otherwise stay in force and
        // mask the next one.
        camera = camlink::fake::FakeCamLink();
        camera.setHighWord(0x1234);  // only the low word is the code
        camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
        // Must come after addFile, because several scripts change files()[0].
        c.script(camera);
        const Outcome outcome = runJob();
        EXPECT_EQ(outcome.code, c.expected) << c.what;
        // The line on standard error names the file a file's failure is about.
        const bool aboutTheFile = c.expected == kForeignFormat || c.expected == kCameraRefusedPc ||
                                  c.expected == kReceiveFailed || c.expected == kFileDateUnreadable ||
                                  c.expected == kExifFailed;
        // A failed size query gives only the file's position, while later failures give its name
        // as well. Failures that concern the camera or card as a whole have an empty subject.
        const std::string subject = aboutTheFile ? "VIMG0001.JPG (file 1)" : c.expected == kDiskFull ? "file 1" : "";
        EXPECT_EQ(outcome.subject, subject) << c.what;
        // No failure may store a date, or the next run could take files that were not fetched for
        // old ones.
        EXPECT_EQ(storedDate(), "") << c.what;
        EXPECT_EQ(camera.openHandles(), 0u) << c.what;
        // Checked here as well as in TearDown, so that a leftover is reported with the case that
        // caused it.
        EXPECT_TRUE(namesIn(temp()).empty()) << c.what;
        EXPECT_EQ(camlink::memBlocksInUse(), blocksBefore) << c.what;
    }
}

TEST_F(SilentJobTest, AMissingDestinationIsCreatedOneLevelDeep) {
    camlink::CommPortParams params{10, 3, {7, 1}};
    // A missing parent (a mount point not mounted) is not made up on the system disk.
    const Outcome deeper = SilentJob(camera, xif, root + "/missing/deeper").run(params, false);
    EXPECT_EQ(deeper.code, kWriteProtected);
    EXPECT_EQ(deeper.subject, root + "/missing/deeper");
    EXPECT_FALSE(std::filesystem::exists(root + "/missing"));
    // The destination is checked before the camera is opened, so a bad folder costs no connection.
    EXPECT_EQ(camera.count(CamOp::OpenCommPort), 0);

    // The camera has no files here, so the folder is created even when there is nothing to put in
    // it.
    EXPECT_EQ(SilentJob(camera, xif, root + "/new").run(params, false).code, kSuccess);
    EXPECT_TRUE(std::filesystem::is_directory(root + "/new"));
}

TEST_F(SilentJobTest, EmptyCameraAndNothingNewAreSuccess) {
    EXPECT_EQ(run(), kSuccess);
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    EXPECT_EQ(run(), kSuccess);
    // The camera's refusal of a known file is no error: the run skips it and still succeeds, and
    // the folder keeps its single file.
    EXPECT_EQ(run(), kSuccess);  // refused by the camera: transferred before
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG"}));
}

TEST_F(SilentJobTest, KindsInMemoryAndAsFiles) {
    using camlink::test::avi;
    using camlink::test::concat;
    using camlink::test::wave;
    // The expected names hold the program's own number and not the camera's name: "A.JPG" is saved
    // as VIMG0001. An image with sound gives two files that share one number.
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
        // Every case has to start from number 1 with no comparing date. Without clearing the
        // folder and the registry key, a later case would get a higher number or find its file,
        // which has the same date, already counted as transferred.
        std::filesystem::remove_all(dest());
        std::filesystem::create_directory(dest());
        (void)platform::RegKey::remove(platform::Hive::CurrentUser, "Software\\Vexlo");  // absent at first
        camera = camlink::fake::FakeCamLink();
        camera.addFile(c.file);
        // Kinds that are skipped or not kept still count as success, with an empty folder as their
        // only sign.
        EXPECT_EQ(run(), kSuccess) << kindCode(c.file.kind) << " " << c.file.makeFile;
        EXPECT_EQ(namesIn(dest()), c.saved) << kindCode(c.file.kind) << " " << c.file.makeFile;
        EXPECT_TRUE(namesIn(temp()).empty()) << kindCode(c.file.kind) << " " << c.file.makeFile;
    }
}

TEST_F(SilentJobTest, UndatedFilesTakeTheCameraDate) {
    // The bytes carry no date of their own, so the one given to datedAt is the only source for the
    // name.
    FakeFile undated = FakeFile("A.JPG", FileKind::JpegImage, jpegUndated()).datedAt({2022, 3, 4, 5, 6, 7});
    FakeFile sound = FakeFile("B.WAV", FileKind::Sound, camlink::test::wave()).madeAsFile().datedAt({2021, 11, 12, 13, 14, 15});
    camera.addFile(undated);
    camera.addFile(sound);
    EXPECT_EQ(run(), kSuccess);
    // Numbers follow the order on the camera, but the listing is sorted by name, so the sound,
    // number 2, comes first with its earlier date.
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20211112-VIMG0002.WAV", "20220304-VIMG0001.JPG"}));
    // The date is written into the saved files as well.
    camlink::XifDateTime inner{};
    ASSERT_EQ(xif.GetXIFDateTimeFile((dest() + "/20220304-VIMG0001.JPG").c_str(), &inner), 0);
    // A date used for the name alone would leave the file undated for other programs; this reads
    // it back from the saved file.
    EXPECT_EQ(inner, (camlink::XifDateTime{2022, 3, 4, 5, 6, 7}));
    ASSERT_EQ(xif.GetXIFDateTimeFile((dest() + "/20211112-VIMG0002.WAV").c_str(), &inner), 0);
    EXPECT_EQ(inner, (camlink::XifDateTime{2021, 11, 12, 13, 14, 15}));
}

TEST_F(SilentJobTest, AStoppedRunKeepsItsFilesAndTheStoredDate) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    EXPECT_EQ(run(), kSuccess);
    ASSERT_EQ(storedDate(), "20240501100000");

    camera.addFile(image("VIMG0002.JPG", "2024:06:01 10:00:00"));
    camera.addFile(image("VIMG0003.JPG", "2024:06:02 10:00:00"));
    camera.addFile(image("VIMG0004.JPG", "2024:06:03 10:00:00"));
    // Index 3 is VIMG0004: the two files before it are new and already saved when the link breaks.
    camera.files()[3].receiveResult = camResult(code::LinkLost);
    EXPECT_EQ(run(), kReceiveFailed);
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG", "20240601-VIMG0002.JPG",
                                                         "20240602-VIMG0003.JPG"}));
    // Still the date of the first run, although two newer files were saved. Had it moved on,
    // VIMG0004 could pass for already transferred and be lost.
    EXPECT_EQ(storedDate(), "20240501100000");
}

TEST_F(SilentJobTest, ATakenNameMovesOnAndNothingIsOverwritten) {
    // What a run stopped between a move and its number's commit, or lost settings, leave.
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    camera.addFile(FakeFile("VIMG0002.JPG", FileKind::JpegWithSound, camlink::test::concat(jpegDated("2024:05:01 11:00:00"),
                                                                     camlink::test::wave())));
    // Occupies number 1 as an image and number 3 as a sound only, to test a single file and a pair
    // separately.
    writeText(dest() + "/20240501-VIMG0001.JPG", "someone else's");
    writeText(dest() + "/20240501-VIMG0003.WAV", "a sound of an earlier run");
    EXPECT_EQ(run(), kSuccess);
    EXPECT_EQ(readText(dest() + "/20240501-VIMG0001.JPG"), "someone else's");
    EXPECT_EQ(readText(dest() + "/20240501-VIMG0003.WAV"), "a sound of an earlier run");
    // The first image finds 0001 taken and becomes 0002. The second file is a pair: 0003.JPG would
    // be free, but 0003.WAV is not, so both parts move on to 0004 and keep their common number.
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG", "20240501-VIMG0002.JPG",
                                                         "20240501-VIMG0003.WAV", "20240501-VIMG0004.JPG",
                                                         "20240501-VIMG0004.WAV"}));
    // The numbers passed over are used up too: the counter stands behind the last one given out,
    // 4.
    EXPECT_EQ(nextFileNumber(Mode::Silent), 5u);
}

// Keeps anyone from adding to `folder` (root too: the immutable flag) while it lives.
class Unwritable {
public:
    explicit Unwritable(std::string folder) : folder_(std::move(folder)) { ok_ = set(true); }
    ~Unwritable() {
        // Unlocks only what was really locked. The folder must be writable again before the
        // sandbox can be cleared.
        if (ok_) set(false);
    }
    bool ok() const { return ok_; }

private:
    bool set(bool on) {
        // For an ordinary user, removing the write permission is enough. Root passes permission
        // checks, so it needs the immutable flag, which stops root as well.
        if (::geteuid() != 0) {
            std::filesystem::permissions(folder_, std::filesystem::perms(on ? 0500 : 0700));
            return true;
        }
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        // The present flags are read first so that only the immutable bit changes. On a file
        // system without such flags the call fails and ok() returns false.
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
    Outcome outcome;
    {
        // The inner block ends the lock right after the run, so the checks and the cleanup work on
        // a normal folder.
        const Unwritable locked(dest());
        if (!locked.ok()) GTEST_SKIP() << "this file system cannot refuse root a new file";
        outcome = runJob();
    }
    EXPECT_EQ(outcome.code, kWriteProtected);
    EXPECT_EQ(outcome.subject, dest() + "/20240501-VIMG0001.JPG");
    // TearDown adds the other half: the received file must be gone from the temporary folder too,
    // even though its move failed.
    EXPECT_TRUE(namesIn(dest()).empty());
    EXPECT_EQ(storedDate(), "");
    // The number is committed after a successful move, so the failed file does not use up number
    // 1.
    EXPECT_EQ(nextFileNumber(Mode::Silent), 1u);
}

TEST_F(SilentJobTest, FilesPastTheLastFileNumberAreNotLeftBehindQuietly) {
    // 65537 files; all but the first were fetched before, so the run is quick.
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    for (int i = 2; i <= 65537; ++i) {
        // Needs no content, because the camera refuses it before anything is delivered.
        FakeFile seen("SEEN.JPG", FileKind::JpegImage, {});
        seen.receiveResult = camResult(code::AlreadyTransferred);
        camera.addFile(seen);
    }
    const Outcome outcome = runJob();
    // The run ends with an error although every file it tried was saved or already known; success
    // would hide the files it could not reach.
    EXPECT_EQ(outcome.code, kFileCountUnreadable);
    EXPECT_EQ(outcome.subject, "2 of the camera's 65537 files");
    // One file is saved and 65534 are refused as known, which makes 65535. Files 65536 and 65537
    // are not asked for, hence the 2 in the subject.
    EXPECT_EQ(camera.count(CamOp::ReceiveDscFile), 65535);
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG"}));
    EXPECT_EQ(storedDate(), "") << "the files left behind are offered again";
}

TEST_F(SilentJobTest, RepeatSuppressionUsesTheSilentKeysOnly) {
    camera.addFile(image("VIMG0001.JPG", "2024:05:01 10:00:00"));
    camera.addFile(image("VIMG0002.JPG", "2024:05:03 10:00:00"));
    EXPECT_EQ(run(), kSuccess);
    EXPECT_EQ(camera.overlapMode(), 1);
    EXPECT_EQ(storedDate(), "20240503100000");
    // This is the windowed program's key. A silent run that wrote here would make the window skip
    // files it never fetched.
    EXPECT_EQ(storedDate("Software\\Vexlo\\VEXLO Tranzo\\Duplicate"), "");
    EXPECT_EQ(nextFileNumber(Mode::Windowed), 1u);

    EXPECT_EQ(run(), kSuccess);  // nothing new
    // The second run may add nothing, so the count stays at the two files of the first.
    EXPECT_EQ(namesIn(dest()).size(), 2u);

    EXPECT_EQ(run(/*duplicate=*/true), kSuccess);  // -sd: everything again, under new numbers
    // Mode 0 tells the camera not to hold back files it has already handed over.
    EXPECT_EQ(camera.overlapMode(), 0);
    // The counter goes on from 3, so the copies stand beside the first ones: the file of 1 May is
    // there as 0001 and 0003, that of 3 May as 0002 and 0004.
    EXPECT_EQ(namesIn(dest()), (std::vector<std::string>{"20240501-VIMG0001.JPG", "20240501-VIMG0003.JPG",
                                                         "20240503-VIMG0002.JPG", "20240503-VIMG0004.JPG"}));
    // Unchanged, because the camera's date after this run is no newer than the stored one.
    EXPECT_EQ(storedDate(), "20240503100000");
}

}  // namespace
}  // namespace tranzo
