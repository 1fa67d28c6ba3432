/*
 * Checks the path queries and the small file operations against real entries in a scratch folder,
 * which each test that touches the disk makes for itself. The queries are driven by tables of
 * paths and expected answers, with the path streamed into the failure message. The operations are
 * checked twice: by the errno value they return and by what is on disk afterwards.
 */
#include "platform/fs/Files.h"

#include "platform/testing/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace platform {
namespace {

using testing::ScratchFolder;

TEST(Exists, TellsFoldersFromOtherEntries) {
    ScratchFolder scratch;
    std::filesystem::create_directory(scratch / "d");
    testing::writeText(scratch / "f", "x");
    std::filesystem::create_directory_symlink(scratch / "d", scratch / "link-d");
    std::filesystem::create_symlink(scratch / "f", scratch / "link-f");
    std::filesystem::create_symlink(scratch / "gone", scratch / "dangling");

    struct Case {
        std::string path;
        bool folder, file, taken;
    };
    // Two cases are easy to break. "d/." and "d/.." are neither folder nor file here and yet
    // taken, so two false answers don't prove a name free. The dangling link counts as a file and
    // as taken although its target is missing, while "f/" is nothing at all, since a trailing
    // slash asks for a folder.
    const Case cases[] = {
        {scratch / "d", true, false, true},        {scratch / "d/", true, false, true},
        {scratch / "d/.", false, false, true},     {scratch / "d/..", false, false, true},
        {scratch / "f", false, true, true},        {scratch / "f/", false, false, false},
        {scratch / "link-d", true, false, true},   {scratch / "link-f", false, true, true},
        {scratch / "dangling", false, true, true}, {scratch / "missing", false, false, false},
        {"", false, false, false},                 {"/", true, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderExists(c.path), c.folder) << c.path;
        EXPECT_EQ(fileExists(c.path), c.file) << c.path;
        EXPECT_EQ(nameTaken(c.path), c.taken) << c.path;
    }
}

TEST(IsUsable, WantsAtLeastOneCharacter) {
    EXPECT_FALSE(isUsable(nullptr));
    EXPECT_FALSE(isUsable(""));
    EXPECT_TRUE(isUsable("a"));
}

TEST(FreeBytes, IsPositiveForAFolderAndZeroWhenUnknown) {
    ScratchFolder scratch;
    EXPECT_GT(freeBytes(scratch.path()), 0u);
    // Zero stands for an unknown amount too, so a caller can't tell a full disk from a missing
    // path.
    EXPECT_EQ(freeBytes(scratch / "missing"), 0u);
}

TEST(DeleteFile, RemovesFilesAndReportsWhyItCouldNot) {
    ScratchFolder scratch;
    testing::writeText(scratch / "f", "x");
    std::filesystem::create_directory(scratch / "d");

    EXPECT_TRUE(deleteFile(scratch / "f").ok());
    EXPECT_FALSE(fileExists(scratch / "f"));
    // Deleting a missing file is an error, not a silent success.
    EXPECT_EQ(deleteFile(scratch / "f").error, ENOENT);
    EXPECT_EQ(deleteFile(scratch / "d").error, EISDIR);
    EXPECT_TRUE(folderExists(scratch / "d"));
}

TEST(LiesInside, SeesThroughLinksAndDots) {
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "root/sub");
    std::filesystem::create_directory_symlink(scratch / "root/sub", scratch / "link");
    struct Case { std::string path, folder; bool inside; };
    // The answer can't come from comparing text: "rooted.log" and "root2" begin with the letters
    // of "root" but lie beside it, "link" leads into root/sub, and ".." climbs out. "sub/new"
    // doesn't exist, so a path still to be created must be judged too. The folder counts as inside
    // itself.
    const Case cases[] = {
        {scratch / "root/server.log", scratch / "root", true},
        {scratch / "root/sub/new/server.log", scratch / "root/", true},
        {scratch / "link/server.log", scratch / "root", true},
        {scratch / "root/../server.log", scratch / "root", false},
        {scratch / "rooted.log", scratch / "root", false},
        {scratch / "root2/server.log", scratch / "root", false},
        {scratch / "root", scratch / "root", true},
        {scratch / "server.log", scratch / "link", false},
    };
    for (const Case& c : cases) EXPECT_EQ(liesInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

TEST(CreateFolder, MakesOneLevelAndAcceptsAnExistingFolder) {
    ScratchFolder scratch;
    testing::writeText(scratch / "f", "x");

    EXPECT_TRUE(createFolder(scratch / "new").ok());
    EXPECT_TRUE(folderExists(scratch / "new"));
    EXPECT_TRUE(createFolder(scratch / "new").ok());
    // An existing name passes only when it is a folder; a file there gives EEXIST.
    EXPECT_EQ(createFolder(scratch / "f").error, EEXIST);
    EXPECT_EQ(createFolder(scratch / "a/b").error, ENOENT);
    EXPECT_FALSE(folderExists(scratch / "a"));
}

}  // namespace
}  // namespace platform
