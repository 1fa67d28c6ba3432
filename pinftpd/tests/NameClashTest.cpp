/*
 * Checks on real files that storing an upload under a name already in use loses no older file.
 * makeRoomIn calls makeRoomFor on an opened folder, and Store::upload then writes the new content
 * under the freed name, so a test is a series of uploads followed by a look at names, contents and
 * log lines. An older file moves to a numbered name, and an image takes the sound of the same base
 * name along. The last test leaves Store::upload aside and races threads for one name.
 */
#include "pinftpd/core/NameClash.h"

#include "platform/testing/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace pinftpd {
namespace {

using platform::testing::readText;
using platform::testing::ScratchFolder;
using platform::testing::writeText;

// Makes room for `name` in `folder` the way the data connection does.
bool makeRoomIn(const std::string& folder, const std::string& name, std::vector<std::string>* log = nullptr) {
    // O_PATH is enough here, as the descriptor serves just to find names relative to the folder;
    // O_DIRECTORY makes the open fail on anything else.
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // The folder goes in twice: as the descriptor to work in and as text with its slash, from
    // which the log line gets the full path.
    const bool made = makeRoomFor(fd, folder + "/", name, [log](std::string_view line) {
        if (log) log->emplace_back(line);
    });
    ::close(fd);
    return made;
}

// A folder with files, uploads into it the way the data connection stores them.
struct Store {
    ScratchFolder folder;
    std::vector<std::string> log;

    void upload(const std::string& name, const std::string& content) {
        // Also holds for a name nobody uses yet, where there is nothing to move. A failed
        // assertion leaves this helper only, before the older file could be overwritten, and the
        // test itself goes on.
        ASSERT_TRUE(makeRoomIn(folder.path(), name, &log));
        writeText(folder / name, content);
    }
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            found.insert(entry.path().filename().string());
        return found;
    }
    std::string content(const std::string& name) const { return readText(folder / name); }
    std::string renamedLine(const std::string& name) const {
        return "      ( This file already exists. The existing file is renamed to " + (folder / name) + ". )\r\n";
    }
};

TEST(NameClash, OlderUploadsMoveToTheLowestFreeNumber) {
    Store store;
    store.upload("A.JPG", "first");
    store.upload("A.JPG", "second");
    store.upload("A.JPG", "third");
    EXPECT_EQ(store.names(), (std::set<std::string>{"A.JPG", "A-001.JPG", "A-002.JPG"}));
    EXPECT_EQ(store.content("A.JPG"), "third");
    // The oldest upload has the lowest number: "first" moved when "second" came, and "third" then
    // found 001 taken and moved "second" to 002.
    EXPECT_EQ(store.content("A-001.JPG"), "first");
    EXPECT_EQ(store.content("A-002.JPG"), "second");
    EXPECT_EQ(store.log, (std::vector<std::string>{store.renamedLine("A-001.JPG"), store.renamedLine("A-002.JPG")}));
}

TEST(NameClash, AnImagesSoundCompanionMovesToTheSameNumber) {
    Store store;
    writeText(store.folder / "A.JPG", "image");
    writeText(store.folder / "A.WAV", "sound");
    store.upload("A.JPG", "new image");
    // Finds its name free, because the old sound left together with the image one upload earlier.
    store.upload("A.WAV", "new sound");
    EXPECT_EQ(store.names(), (std::set<std::string>{"A.JPG", "A.WAV", "A-001.JPG", "A-001.WAV"}));
    EXPECT_EQ(store.content("A-001.JPG"), "image");
    EXPECT_EQ(store.content("A-001.WAV"), "sound");
    EXPECT_EQ(store.content("A.WAV"), "new sound");
    // One line for two moved files: the companion's move is not logged.
    EXPECT_EQ(store.log, (std::vector<std::string>{store.renamedLine("A-001.JPG")}));
}

// A numbered sound already there, left by another camera or named so by one, is never removed:
// the image and its sound take the first number free for both.
TEST(NameClash, ANumberedSoundThatIsThereKeepsItsNameAndContent) {
    Store store;
    writeText(store.folder / "A.JPG", "image");
    writeText(store.folder / "A.WAV", "sound");
    writeText(store.folder / "A-001.WAV", "a camera's own A-001.WAV");
    store.upload("A.JPG", "new image");
    // Number 001 is free for the image but not for its sound, so both go to 002 and stay a pair.
    EXPECT_EQ(store.names(), (std::set<std::string>{"A.JPG", "A-001.WAV", "A-002.JPG", "A-002.WAV"}));
    EXPECT_EQ(store.content("A-001.WAV"), "a camera's own A-001.WAV");
    EXPECT_EQ(store.content("A-002.JPG"), "image");
    EXPECT_EQ(store.content("A-002.WAV"), "sound");
}

// Three cameras using the same names: A sends P.JPG then P.WAV, B sends P.WAV then P.JPG,
// C sends P.JPG. Every picture and every sound is kept.
TEST(NameClash, CamerasSharingNamesLoseNothing) {
    Store store;
    store.upload("P.JPG", "A's picture");
    store.upload("P.WAV", "A's sound");
    // A sound moves alone: P.WAV becomes P-001.WAV while P.JPG stays.
    store.upload("P.WAV", "B's sound");
    // Takes B's sound along with A's picture, and as P-001.WAV is held, both get 002.
    store.upload("P.JPG", "B's picture");
    store.upload("P.JPG", "C's picture");
    // A multiset, so that a content kept twice would show up as well as a lost one.
    std::multiset<std::string> contents;
    for (const std::string& name : store.names()) contents.insert(store.content(name));
    EXPECT_EQ(contents, (std::multiset<std::string>{"A's picture", "A's sound", "B's sound", "B's picture", "C's picture"}));
    EXPECT_EQ(store.content("P.JPG"), "C's picture");
    // B's picture goes to 003 although P-001.JPG is free and no P.WAV is left to move: a number
    // whose sound exists is skipped, or the picture would seem to belong to A's sound.
    EXPECT_EQ(store.names(), (std::set<std::string>{"P.JPG", "P-001.WAV", "P-002.JPG", "P-002.WAV", "P-003.JPG"}));
    EXPECT_EQ(store.content("P-001.WAV"), "A's sound");
}

TEST(NameClash, OnlyFourExtensionsHaveCompanions) {
    for (const std::string extension : {".jpg", ".JPG", ".tif", ".TIF", ".Jpg", ".PNG", ".jpeg", ""}) {
        // A new folder for each extension, so that the numbers start at 001 again.
        Store store;
        writeText(store.folder / ("B" + extension), "old");
        writeText(store.folder / "B.WAV", "sound");
        store.upload("B" + extension, "new");
        // The spelling counts exactly: ".Jpg" is an image too, but its sound stays behind.
        const bool companion = extension == ".jpg" || extension == ".JPG" || extension == ".tif" || extension == ".TIF";
        EXPECT_EQ(store.names().count("B.WAV"), companion ? 0u : 1u) << extension;
        EXPECT_EQ(store.content("B-001" + extension), "old") << extension;
        EXPECT_EQ(store.content("B" + extension), "new") << extension;
    }
}

TEST(NameClash, PastNineHundredNinetyNineTheNumbersGoOn) {
    Store store;
    writeText(store.folder / "A.JPG", "old");
    writeText(store.folder / "A.WAV", "sound");
    char name[16];
    // Fills each three-digit number, so that the next free one needs a fourth digit.
    for (int i = 1; i <= 999; ++i) {
        std::snprintf(name, sizeof name, "A-%03d.JPG", i);
        writeText(store.folder / name, "kept");
    }
    store.upload("A.JPG", "new");
    store.upload("A.JPG", "newer");
    EXPECT_EQ(store.content("A.JPG"), "newer");
    EXPECT_EQ(store.content("A-1000.JPG"), "old");
    EXPECT_EQ(store.content("A-1000.WAV"), "sound");
    EXPECT_EQ(store.content("A-1001.JPG"), "new");
    // The 999 kept files, A.JPG, A-1000.JPG, A-1000.WAV and A-1001.JPG make 1003.
    EXPECT_EQ(store.names().size(), 1003u);
    EXPECT_EQ(store.log.back(), store.renamedLine("A-1001.JPG"));
}

TEST(NameClash, AFileThatCannotBeReadStillHoldsItsName) {
    Store store;
    writeText(store.folder / "A.JPG", "private");
    writeText(store.folder / "A-001.JPG", "private too");
    ::chmod((store.folder / "A.JPG").c_str(), 0);
    ::chmod((store.folder / "A-001.JPG").c_str(), 0);
    // Renaming needs rights on the folder, not on the file, so the unreadable A.JPG can still
    // move; the unreadable A-001.JPG counts as taken, which leads to 002.
    store.upload("A.JPG", "new");
    EXPECT_EQ(store.names(), (std::set<std::string>{"A.JPG", "A-001.JPG", "A-002.JPG"}));
}

TEST(NameClash, AnOlderFileThatCannotMoveKeepsTheName) {
    Store store;
    std::filesystem::create_directory(store.folder / "sub");
    writeText(store.folder / "sub/A.JPG", "old");
    ::chmod((store.folder / "sub").c_str(), 0555);
    // The result is kept and checked later, so that the folder is writable again however the test
    // ends.
    const bool moved = makeRoomIn(store.folder / "sub", "A.JPG");
    ::chmod((store.folder / "sub").c_str(), 0755);
    // Permission bits do not hold root back, so the move would succeed and prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    EXPECT_FALSE(moved);
    EXPECT_EQ(store.content("sub/A.JPG"), "old");
}

// Only plain files move aside: a folder, or a link to one, that holds the name stays where it is
// and the name is not freed; a plain file's companion that is a folder is left alone.
TEST(NameClash, WhatIsNoPlainFileNeverMoves) {
    Store store;
    std::filesystem::create_directories(store.folder / "DCIM/100");
    std::filesystem::create_directory_symlink(store.folder / "DCIM", store.folder / "LINK");
    EXPECT_FALSE(makeRoomIn(store.folder.path(), "DCIM"));
    EXPECT_FALSE(makeRoomIn(store.folder.path(), "LINK"));
    std::filesystem::create_directory(store.folder / "B.WAV");
    writeText(store.folder / "B.JPG", "old");
    store.upload("B.JPG", "new");
    // B.JPG moves to 001 without its companion: the folder B.WAV neither moves nor stops the image
    // from moving.
    EXPECT_EQ(store.names(), (std::set<std::string>{"B-001.JPG", "B.JPG", "B.WAV", "DCIM", "LINK"}));
    EXPECT_TRUE(std::filesystem::is_directory(store.folder / "DCIM/100"));
}

// Cameras on different loops store the same name at the same moment: each makes room and then
// takes the name only if it is still free, as the store does, and tries again otherwise.
TEST(NameClash, UploadsOfOneNameAtOnceAreAllKept) {
    Store store;
    constexpr int kCameras = 8, kUploads = 20;
    std::atomic<int> refused{0};
    std::vector<std::thread> cameras;
    for (int camera = 0; camera < kCameras; ++camera)
        cameras.emplace_back([&, camera] {
            for (int upload = 0; upload < kUploads; ++upload) {
                const std::string content = std::to_string(camera) + "/" + std::to_string(upload);
                for (;;) {
                    // Losing a race to another thread must not count as a failure, so false is
                    // tallied here and expected not to occur.
                    if (!makeRoomIn(store.folder.path(), "A.JPG")) ++refused;
                    // O_EXCL makes the check and the creation one step: of several threads that
                    // found the name free, one gets it and the others start over. If the file is
                    // moved aside before the write below, the descriptor still leads to it.
                    const int fd = ::open((store.folder / "A.JPG").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                    if (fd < 0) continue;  // another camera took the name first
                    EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
                    ::close(fd);
                    break;
                }
            }
        });
    for (std::thread& camera : cameras) camera.join();
    EXPECT_EQ(refused, 0);
    std::set<std::string> kept;
    // Each upload wrote its own text, such as "3/17", so 8 * 20 = 160 different contents show that
    // none was overwritten; the count of names alone would not.
    for (const std::string& name : store.names()) kept.insert(store.content(name));
    EXPECT_EQ(store.names().size(), static_cast<std::size_t>(kCameras * kUploads));
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(kCameras * kUploads));
}

}  // namespace
}  // namespace pinftpd
