/*
 * Tests moveFile both where a rename is enough and where the data has to be copied to another file
 * system. The rules are the same on both routes: an existing target is never replaced, and a
 * failed move leaves the source as it was. MoveStatus gives the class of a failure and `error` the
 * errno value behind it. The cross-device tests share a fixture that skips them when no second
 * file system is available.
 */
#include "platform/fs/MoveFile.h"

#include "platform/fs/Files.h"
#include "platform/testing/TestFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

using testing::readText;
using testing::ScratchFolder;
using testing::writeText;

TEST(MoveFile, RenamesWithinAFileSystem) {
    ScratchFolder scratch;
    writeText(scratch / "NPX1A2B.TMP", "picture");
    const MoveResult moved = moveFile(scratch / "NPX1A2B.TMP", scratch / "PIC_0001.JPG");
    EXPECT_TRUE(moved.ok()) << moved.error;
    EXPECT_EQ(readText(scratch / "PIC_0001.JPG"), "picture");
    EXPECT_FALSE(fileExists(scratch / "NPX1A2B.TMP"));
}

// Plain rename(2) would silently replace the target, so success here would mean a lost file.
TEST(MoveFile, NeverReplacesAnExistingTarget) {
    ScratchFolder scratch;
    writeText(scratch / "new", "new");
    writeText(scratch / "old", "old");
    const MoveResult moved = moveFile(scratch / "new", scratch / "old");
    EXPECT_EQ(moved.status, MoveStatus::Exists);
    EXPECT_EQ(moved.error, EEXIST);
    EXPECT_EQ(readText(scratch / "new"), "new");
    EXPECT_EQ(readText(scratch / "old"), "old");
}

TEST(MoveFile, ClassifiesFailuresAndLeavesTheSourceAlone) {
    ScratchFolder scratch;
    writeText(scratch / "f", "data");
    writeText(scratch / "plain", "");
    std::filesystem::create_directory(scratch / "d");
    struct Case {
        std::string from, to;
        MoveStatus status;
        int error;
    };
    // A missing source and a missing target folder both count as PathNotFound. "plain" is a file
    // used as a folder, which gives ENOTDIR but the same class. Moving a folder into itself is
    // EINVAL, which has no class of its own and ends up as Failed.
    const Case cases[] = {
        {scratch / "missing", scratch / "g", MoveStatus::PathNotFound, ENOENT},
        {scratch / "f", scratch / "no-folder/g", MoveStatus::PathNotFound, ENOENT},
        {scratch / "f", scratch / "plain/g", MoveStatus::PathNotFound, ENOTDIR},
        {scratch / "d", scratch / "d/inside", MoveStatus::Failed, EINVAL},
    };
    for (const Case& c : cases) {
        const MoveResult moved = moveFile(c.from, c.to);
        EXPECT_EQ(moved.status, c.status) << c.from << " -> " << c.to;
        EXPECT_EQ(moved.error, c.error) << c.from << " -> " << c.to;
    }
    EXPECT_EQ(readText(scratch / "f"), "data");
    EXPECT_TRUE(folderExists(scratch / "d"));
}

// Several errno values share one class: a full disk and an exceeded quota are both DiskFull.
// EACCES and EPERM count as Failed, not as WriteProtect, which is kept for a read-only file
// system.
TEST(MoveStatusFor, SortsErrorsIntoTheClassesCallersReport) {
    const std::pair<int, MoveStatus> cases[] = {
        {0, MoveStatus::Ok},
        {ENOENT, MoveStatus::PathNotFound}, {ENOTDIR, MoveStatus::PathNotFound},
        {EROFS, MoveStatus::WriteProtect},
        {ENOSPC, MoveStatus::DiskFull},     {EDQUOT, MoveStatus::DiskFull},
        {EEXIST, MoveStatus::Exists},
        {EACCES, MoveStatus::Failed},       {EIO, MoveStatus::Failed}, {EPERM, MoveStatus::Failed},
    };
    for (const auto& [error, status] : cases) EXPECT_EQ(moveStatusFor(error), status) << error;
}

// A scratch folder on another file system than the sandbox, where rename(2) gives EXDEV.
class MoveAcrossFileSystems : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        std::string pattern = "/dev/shm/pinova-move-XXXXXX";
        struct stat here{}, there{};
        // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards. On
        // failure other_ stays empty, which tells TearDown that there is nothing to remove.
        if (::mkdtemp(pattern.data()) == nullptr) GTEST_SKIP() << "no /dev/shm";
        other_ = pattern;
        // Equal device numbers would let a plain rename succeed, and the copying route would go
        // untested.
        if (::stat(other_.c_str(), &there) != 0 || ::stat(local_.path().c_str(), &here) != 0 ||
            here.st_dev == there.st_dev) {
            GTEST_SKIP() << "/dev/shm is on the sandbox's file system";
        }
    }
    void TearDown() override {
        std::error_code ignored;
        if (!other_.empty()) std::filesystem::remove_all(other_, ignored);
    }
    // Counts the direct entries of a folder, so that a leftover temporary or partial file shows
    // up.
    std::size_t entriesIn(const std::string& folder) const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    ScratchFolder local_;
    std::string other_;
};

TEST_F(MoveAcrossFileSystems, CopiesKeepsModeAndTimeAndRemovesTheSource) {
    const std::string from = other_ + "/NPX0001.TMP", to = local_ / "PIC_0001.JPG";
    // Written on the other file system, so that the move into local_ has to cross devices.
    writeText(from, std::string(300000, 'p'));
    ::chmod(from.c_str(), 0640);
    // The first entry is the access time, the second the modification time. They differ so that
    // mixing them up would fail the check on st_mtim below.
    const timespec times[2] = {{1000000000, 0}, {1100000000, 500}};
    ::utimensat(AT_FDCWD, from.c_str(), times, 0);

    const MoveResult moved = moveFile(from, to);
    ASSERT_TRUE(moved.ok()) << moved.error;
    EXPECT_EQ(readText(to), std::string(300000, 'p'));
    EXPECT_FALSE(fileExists(from));
    struct stat st{};
    ASSERT_EQ(::stat(to.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
    // The target is the sole entry, so the copy left no helper file beside it.
    EXPECT_EQ(entriesIn(local_.path()), 1u);
}

TEST_F(MoveAcrossFileSystems, FailuresLeaveTheSourceAndNoPartialCopy) {
    const std::string from = other_ + "/f";
    writeText(from, "data");
    writeText(local_ / "taken", "old");
    std::filesystem::create_directory(other_ + "/d");

    const MoveResult exists = moveFile(from, local_ / "taken");
    EXPECT_EQ(exists.status, MoveStatus::Exists);
    EXPECT_EQ(readText(local_ / "taken"), "old");

    const MoveResult noFolder = moveFile(from, local_ / "missing/f");
    EXPECT_EQ(noFolder.status, MoveStatus::PathNotFound);

    const MoveResult folder = moveFile(other_ + "/d", local_ / "d");
    EXPECT_EQ(folder.status, MoveStatus::Failed);
    // Folders are not copied across file systems; the errno of the failed rename comes through
    // unchanged.
    EXPECT_EQ(folder.error, EXDEV);

    EXPECT_EQ(readText(from), "data");
    EXPECT_TRUE(folderExists(other_ + "/d"));
    // Just "taken" is left after three failed moves, so none of them left a partial copy in the
    // target folder.
    EXPECT_EQ(entriesIn(local_.path()), 1u);
}

}  // namespace
}  // namespace platform
