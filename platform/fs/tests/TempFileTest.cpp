/*
 * Tests the names, permissions and failures of uniqueTempFile on real files. The search starts at
 * a number that changes from call to call, so the tests check the form of a name, or leave a
 * single number free to make the result predictable.
 */
#include "platform/fs/TempFile.h"

#include "platform/fs/Files.h"
#include "platform/testing/TestFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <set>

namespace platform {
namespace {

using testing::ScratchFolder;

TEST(UniqueTempFile, CreatesANewEmptyFileWithThePrefixAndFourHexDigits) {
    ScratchFolder scratch;
    std::set<std::string> made;
    for (int i = 0; i < 20; ++i) {
        // The folder is passed with a trailing slash, yet the path must hold just one before the
        // prefix.
        const TempFileResult temp = uniqueTempFile(scratch.path() + "/", "NPX");
        ASSERT_TRUE(temp.ok()) << temp.error;
        const std::string folderAndPrefix = scratch / "NPX";
        ASSERT_EQ(temp.path.substr(0, folderAndPrefix.size()), folderAndPrefix);
        const std::string number = temp.path.substr(folderAndPrefix.size());
        EXPECT_EQ(number.size(), 8u) << temp.path;
        // In a name such as "1A2B.TMP" the first character outside the set is the dot at index 4.
        // Lower-case digits would be found earlier and fail.
        EXPECT_EQ(number.find_first_not_of("0123456789ABCDEF"), 4u) << temp.path;
        EXPECT_EQ(number.substr(4), ".TMP") << temp.path;
        EXPECT_TRUE(fileExists(temp.path));
        EXPECT_TRUE(testing::readText(temp.path).empty());
        made.insert(temp.path);
    }
    EXPECT_EQ(made.size(), 20u);
}

TEST(UniqueTempFile, NeverReusesATakenNameAndFailsCleanlyWhenAllAreTaken) {
    ScratchFolder scratch;
    // Takes 65535 of the 65536 numbers and leaves 1234 free. The names must match the format of
    // uniqueTempFile exactly, or they would not block it.
    for (unsigned number = 0; number < 0x10000; ++number) {
        if (number == 0x1234) continue;
        char name[16];
        std::snprintf(name, sizeof name, "T%04X.TMP", number);
        ::close(::open((scratch / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    }

    // Wherever the search starts, it has to wrap past FFFF and reach the one free number.
    const TempFileResult last = uniqueTempFile(scratch.path(), "T");
    ASSERT_TRUE(last.ok()) << last.error;
    EXPECT_EQ(last.path, scratch / "T1234.TMP");

    // The call above took the last number, so this one tries them all and gives up with EEXIST.
    const TempFileResult none = uniqueTempFile(scratch.path(), "T");
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.error, EEXIST);
    EXPECT_TRUE(none.path.empty());
}

TEST(UniqueTempFile, APrivateFileIsBornPrivate) {
    ScratchFolder scratch;
    const TempFileResult temp = uniqueTempFile(scratch.path(), "PRV", 0600);
    ASSERT_TRUE(temp.ok()) << temp.error;
    struct stat info {};
    ASSERT_EQ(::stat(temp.path.c_str(), &info), 0);
    // The mode is given at creation, so there is no moment at which others could open the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(UniqueTempFile, ReportsAFolderItCannotWriteInto) {
    ScratchFolder scratch;
    const TempFileResult temp = uniqueTempFile(scratch / "missing", "NPX");
    // ENOENT ends the search at the first try, as another number would not help.
    EXPECT_EQ(temp.error, ENOENT);
    EXPECT_TRUE(temp.path.empty());
}

}  // namespace
}  // namespace platform
