/*
 * Runs one scenario against renameNoReplace and renameByLink, which must behave alike because
 * either may do the move. Both return 0 or the errno value itself, unlike rename(2) with its -1.
 */
#include "platform/fs/RenameNoReplace.h"

#include "platform/fs/Files.h"
#include "platform/testing/TestFiles.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

using testing::readText;
using testing::ScratchFolder;
using testing::writeText;

using Rename = int (*)(int, const char*, int, const char*);

// Both the rename and the link form used where a file system refuses RENAME_NOREPLACE.
class RenameNoReplaceTest : public ::testing::TestWithParam<Rename> {};

TEST_P(RenameNoReplaceTest, MovesToAFreeNameAndNeverOverATakenOne) {
    ScratchFolder scratch;
    writeText(scratch / "upload.tmp", "new");
    writeText(scratch / "taken.JPG", "old");
    const Rename rename = GetParam();

    // The clash comes first, because the refused move must leave upload.tmp intact for the
    // successful move below.
    EXPECT_EQ(rename(AT_FDCWD, (scratch / "upload.tmp").c_str(), AT_FDCWD, (scratch / "taken.JPG").c_str()), EEXIST);
    EXPECT_EQ(readText(scratch / "taken.JPG"), "old");
    EXPECT_EQ(readText(scratch / "upload.tmp"), "new");

    EXPECT_EQ(rename(AT_FDCWD, (scratch / "upload.tmp").c_str(), AT_FDCWD, (scratch / "free.JPG").c_str()), 0);
    EXPECT_EQ(readText(scratch / "free.JPG"), "new");
    // The old name must be gone: a link form that forgot to remove it would leave the file under
    // two names.
    EXPECT_FALSE(fileExists(scratch / "upload.tmp"));

    EXPECT_EQ(rename(AT_FDCWD, (scratch / "gone.tmp").c_str(), AT_FDCWD, (scratch / "other.JPG").c_str()), ENOENT);
}

INSTANTIATE_TEST_SUITE_P(BothForms, RenameNoReplaceTest, ::testing::Values(&renameNoReplace, &renameByLink),
                         [](const ::testing::TestParamInfo<Rename>& info) {
                             // Names the two runs in the test output; gtest wants these names
                             // unique and made of letters, digits or underscores.
                             return info.param == &renameNoReplace ? "Rename" : "Link";
                         });

}  // namespace
}  // namespace platform
