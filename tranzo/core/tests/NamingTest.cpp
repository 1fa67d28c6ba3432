/*
 * Checks how saved files and their folders get names that are not yet taken. The naming functions
 * receive the number and look only at the destination folder: numberedName settles a clash with a
 * suffix, while freeSilentNumber moves on to a later number from which silentName builds the name.
 * An empty string means that no name could be made. folderOfSave and datedFolder also create the
 * folder they return, so the tests prepare real files and folders in the sandbox and repeat calls
 * to see what the earlier ones left behind.
 */
#include "tranzo/core/Naming.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/registry/Registry.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/core/tests/TranzoSandbox.h"

namespace tranzo {
namespace {

using platform::testing::writeText;
class NamingTest : public testing::TranzoSandbox {
protected:
    // Stores the number of the last file, so storing 6 makes 7 the next one.
    static void storeNumber(Mode mode, std::uint32_t last) {
        platform::RegKey key;
        const char* path = mode == Mode::Windowed ? "Software\\Vexlo\\VEXLO Tranzo\\SaveInfo1"
                                                  : "Software\\Vexlo\\VEXLO Tranzo\\Silent\\SaveInfo";
        ASSERT_EQ(platform::RegKey::create(platform::Hive::CurrentUser, path, key), platform::RegStatus::Ok);
        ASSERT_EQ(key.set("SaveNumber", platform::RegValue{last}), platform::RegStatus::Ok);
    }
    // Settings under which each save gets a new folder of its own, named by date and a counter.
    SaveSettings perSave() const {
        SaveSettings s;
        s.saveFolder = dest();
        s.autoCreate = 1;
        s.autoCreateType = 0;
        return s;
    }
    static constexpr CalendarDate kDay{2024, 1, 31};
};

// Shorter numbers are padded to four digits, and longer ones are neither cut nor padded.
TEST(NumberText, SwitchesToPlainDigitsAtTenThousand) {
    EXPECT_EQ(numberText(1), "0001");
    EXPECT_EQ(numberText(9999), "9999");
    EXPECT_EQ(numberText(10000), "10000");
    EXPECT_EQ(numberText(12345), "12345");
}

TEST_F(NamingTest, NumberedNamesByKindAndNumber) {
    struct Case {
        std::uint32_t last;
        std::string source;
        std::string_view fixed;
        std::string_view prefix;
        std::string expected;
    };
    // A fixed extension wins over that of the source; without one, the source's extension is used
    // in upper case. The dot in a folder name must not pass for an extension, so the last case
    // expects no name.
    const Case cases[] = {
        {0, "/tmp/XIF0001.JPG", "", kImagePrefix, "VIMG0001.JPG"},
        {9998, "/tmp/XIF0001.JPG", "", kImagePrefix, "VIMG9999.JPG"},
        {9999, "/tmp/XIF0001.TIF", "", kImagePrefix, "VIMG10000.TIF"},
        {12344, "/tmp/a.heic", "", kImagePrefix, "VIMG12345.HEIC"},  // in upper case, as the camera names
        {6, "", kSoundExtension, kSoundPrefix, "VSOU0007.WAV"},
        {6, "/tmp/XIF0002", kMovieExtension, kMoviePrefix, "VMOV0007.AVI"},
        {6, "/tmp/dotted.folder/XIF0002", "", kImagePrefix, ""},  // no extension at all
    };
    for (const Case& c : cases) {
        const std::string name = numberedName(dest(), c.source, c.fixed, c.prefix, c.last + 1);
        EXPECT_EQ(name, c.expected.empty() ? "" : dest() + "/" + c.expected) << c.source;
    }
}

TEST_F(NamingTest, ClashesGetASuffix) {
    writeText(dest() + "/VIMG0005.JPG", "x");
    EXPECT_EQ(numberedName(dest(), "x.JPG", "", kImagePrefix, 5), dest() + "/VIMG0005_001.JPG");
    // With the plain name and _001 both taken, the suffix counts on to _002.
    writeText(dest() + "/VIMG0005_001.JPG", "x");
    EXPECT_EQ(numberedName(dest(), "x.JPG", "", kImagePrefix, 5), dest() + "/VIMG0005_002.JPG");
}

TEST_F(NamingTest, NoNameAfter999Clashes) {
    writeText(dest() + "/VSOU0001.WAV", "x");
    // Fills _001 to _998, with the zeros written by hand to keep three digits, so that only _999
    // is left for the first check.
    for (int k = 1; k <= 998; ++k) writeText(dest() + "/VSOU0001_" + (k < 10 ? "00" : k < 100 ? "0" : "") +
                                             std::to_string(k) + ".WAV", "x");
    EXPECT_EQ(numberedName(dest(), "", kSoundExtension, kSoundPrefix, 1), dest() + "/VSOU0001_999.WAV");
    writeText(dest() + "/VSOU0001_999.WAV", "x");
    EXPECT_EQ(numberedName(dest(), "", kSoundExtension, kSoundPrefix, 1), "");
}

TEST_F(NamingTest, PairedNameTakesTheBaseOfTheLastFile) {
    // Only the base name of the last file is kept: its dated folder and its .JPG are dropped, and
    // the new file goes into the folder passed in.
    EXPECT_EQ(pairedName(dest(), "", kSoundExtension, dest() + "/20240131/VIMG0042.JPG"), dest() + "/VIMG0042.WAV");
    // A clash suffix belongs to the base, so the pair stays recognizable as VIMG0042_001.
    EXPECT_EQ(pairedName(dest(), "/tmp/XIF0003.avi", kMovieExtension, "/x/VIMG0042_001.JPG"),
              dest() + "/VIMG0042_001.AVI");
}

TEST_F(NamingTest, SilentNamesCarryDateAndNumber) {
    EXPECT_EQ(silentName(dest(), {2024, 5, 1}, 7, extensionFor("/tmp/XIF0001.JPG", "")), dest() + "/20240501-VIMG0007.JPG");
    EXPECT_EQ(silentName(dest(), {2024, 5, 1}, 7, extensionFor("", kSoundExtension)), dest() + "/20240501-VIMG0007.WAV");
    // A trailing slash on the folder is not doubled, and numbers from 10000 on widen the name.
    EXPECT_EQ(silentName(dest() + "/", {1999, 12, 9}, 10000, kMovieExtension), dest() + "/19991209-VIMG10000.AVI");
    EXPECT_EQ(silentName(dest(), {1999, 12, 9}, 1, extensionFor("/tmp/noextension", "")), "");
}

TEST_F(NamingTest, ATakenSilentNameMovesOnToTheNextFreeNumber) {
    storeNumber(Mode::Silent, 6);
    // Both files of a pair share one number, so it is free only if neither extension is taken.
    const std::vector<std::string> pair = {".JPG", ".WAV"};
    EXPECT_EQ(freeSilentNumber(dest(), {2024, 5, 1}, pair, nextFileNumber(Mode::Silent)), 7u);
    writeText(dest() + "/20240501-VIMG0007.JPG", "left by an interrupted run");
    std::filesystem::create_directory(dest() + "/20240501-VIMG0008.WAV");  // any entry takes a name
    writeText(dest() + "/20240502-VIMG0009.JPG", "another day");
    // 7 is blocked by the .JPG and 8 by the .WAV entry. The file numbered 9 carries another date,
    // so 9 is free for this day.
    EXPECT_EQ(freeSilentNumber(dest(), {2024, 5, 1}, pair, nextFileNumber(Mode::Silent)), 9u);
    // Only the extensions asked for count, so the same 7 is still free for an .AVI.
    EXPECT_EQ(freeSilentNumber(dest(), {2024, 5, 1}, {".AVI"}, nextFileNumber(Mode::Silent)), 7u);
    EXPECT_EQ(nextFileNumber(Mode::Silent), 7u) << "only a saved file commits a number";
}

TEST_F(NamingTest, FolderOfASaveByType) {
    SaveSettings s;
    s.saveFolder = dest();
    // A filler value that shows whether the call wrote its result.
    std::string folder = "unchanged";
    s.autoCreate = 0;
    ASSERT_TRUE(folderOfSave(s, kDay, folder));
    EXPECT_EQ(folder, dest());
    s.autoCreate = 1;
    s.autoCreateType = 1;  // each file gets its dated folder later
    ASSERT_TRUE(folderOfSave(s, kDay, folder));
    // Success with an empty folder tells the caller that no single folder holds the whole save.
    EXPECT_EQ(folder, "");
    // An unknown type is refused instead of falling back to another one.
    s.autoCreateType = 2;
    EXPECT_FALSE(folderOfSave(s, kDay, folder));
}

TEST_F(NamingTest, PerSaveFoldersCountUpAndReuseGaps) {
    std::string folder;
    ASSERT_TRUE(folderOfSave(perSave(), kDay, folder));
    EXPECT_EQ(folder, dest() + "/20240131_001");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    ASSERT_TRUE(folderOfSave(perSave(), kDay, folder));
    EXPECT_EQ(folder, dest() + "/20240131_002");
    ASSERT_TRUE(folderOfSave(perSave(), kDay, folder));
    EXPECT_EQ(folder, dest() + "/20240131_003");
    // The search starts at 001 on each save, so the removed folder's number is used again although
    // 002 and 003 exist.
    std::filesystem::remove(dest() + "/20240131_001");
    ASSERT_TRUE(folderOfSave(perSave(), kDay, folder));
    EXPECT_EQ(folder, dest() + "/20240131_001");
}

TEST_F(NamingTest, NoPerSaveFolderAfter999) {
    // Takes all the three-digit counters of the day, after which the call must fail and leave the
    // output string as it was.
    for (int n = 1; n <= 999; ++n) std::filesystem::create_directory(dest() + "/" + saveFolderName(kDay, n));
    std::string folder = "unchanged";
    EXPECT_FALSE(folderOfSave(perSave(), kDay, folder));
    EXPECT_EQ(folder, "unchanged");
}

TEST_F(NamingTest, AFileNamedLikeAFolderIsNotAFolder) {
    // The name is chosen and its creation tried; the later move into it reports the failure.
    writeText(dest() + "/20240131_001", "x");
    // Only a folder makes a counter taken, so the plain file does not push the result on to 002.
    std::string folder;
    ASSERT_TRUE(folderOfSave(perSave(), kDay, folder));
    EXPECT_EQ(folder, dest() + "/20240131_001");
    writeText(dest() + "/20240131", "x");
    EXPECT_EQ(datedFolder(dest(), kDay), dest() + "/20240131");
    EXPECT_TRUE(std::filesystem::is_regular_file(dest() + "/20240131"));
}

TEST_F(NamingTest, DatedFolderIsCreatedOnce) {
    const std::string folder = datedFolder(dest(), {2023, 7, 4});
    EXPECT_EQ(folder, dest() + "/20230704");
    // The second call must return the existing folder with its content, since all files of one day
    // go there.
    writeText(folder + "/kept", "x");
    EXPECT_EQ(datedFolder(dest(), {2023, 7, 4}), folder);
    EXPECT_TRUE(std::filesystem::exists(folder + "/kept"));
}

}  // namespace
}  // namespace tranzo
