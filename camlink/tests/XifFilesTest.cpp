/*
 * Checks the XifFiles calls on memory blocks and on real files in a scratch folder: splitting a
 * block into image and sound files, reading and setting dates, and copying files to memory and
 * back. Much of it concerns what a block remembers besides its bytes, namely the layout found
 * earlier and the file it came from, and when that must no longer be used. The later block tests
 * use the lower calls (FileAtOffsets, readFileHead, fileBlock, deferFileBlock) to make blocks tied
 * to a file, then pass them to the same XifFiles calls. Results are compared byte for byte with
 * the input or with an edit made in memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "camlink/ByteOrder.h"
#include "camlink/Dates.h"
#include "camlink/FileBlock.h"
#include "camlink/FileBytes.h"
#include "camlink/Media.h"
#include "camlink/Riff.h"
#include "camlink/XifFiles.h"
#include "camlink/tests/TestFiles.h"

namespace camlink {
namespace {

using test::Bytes;

// Pairs an owned block with the size that the XifFiles calls take separately. Tests may pass
// another size than the block's, or let a call update this one.
struct Block {
    MemPtr block;
    std::uint32_t size;
    explicit Block(const Bytes& bytes) : block(memAllocCopy(bytes)), size(static_cast<std::uint32_t>(bytes.size())) {}
};

// `folder` is initialized from `scratch` and so has to be declared after it. Image and sound carry
// dates one second apart, so a test can tell which part a date was read from.
class XifFilesTest : public ::testing::Test {
protected:
    XifFiles xif;
    platform::testing::ScratchFolder scratch;
    std::string folder = scratch.path();
    Bytes image = test::jpeg(test::tiffBlock(false, {}, {{0x9003, "2021:05:06 07:08:09"}}));
    Bytes sound = test::wave("2021:05:06 07:08:10");
};

// The cases share one folder and build on each other, so their order matters. An image and its
// sound share a number, and a part without a partner still uses one up: the lone sound takes 3, so
// the AVI after it gets 4.
TEST_F(XifFilesTest, ExtractWritesEachPartUnderNamesOfItsOwnAndCountsUp) {
    struct Case {
        Bytes data;
        std::string image, sound;
        std::string taken = "";  // an entry already in the folder
    } cases[] = {
        {test::concat(image, sound), "XIF0001.JPG", "XIF0001.WAV"},
        {image, "XIF0002.JPG", ""},
        {sound, "", "XIF0003.WAV"},
        {test::avi(), "XIF0004.AVI", ""},
        {image, "XIF0006.JPG", "", "XIF0005.JPG"},  // a part still waiting is passed by
    };
    for (const Case& c : cases) {
        if (!c.taken.empty()) test::writeFile(folder + "/" + c.taken, Bytes{1});
        Block data(c.data);
        // The names start as junk, so an empty result shows that the call itself cleared the name
        // of a part that does not exist.
        char imageName[kPathBufferSize] = "junk", soundName[kPathBufferSize] = "junk";
        ASSERT_EQ(xif.ExtractXIFFromMem(data.block.get(), data.size, folder.c_str(), imageName, soundName), xif::Ok);
        EXPECT_EQ(std::string(imageName), c.image);
        EXPECT_EQ(std::string(soundName), c.sound);
        MediaParts parts = splitMedia(c.data);
        if (!c.image.empty()) {
            EXPECT_EQ(test::readFile(folder + "/" + c.image), Bytes(parts.image.begin(), parts.image.end()));
        }
        if (!c.sound.empty()) {
            EXPECT_EQ(test::readFile(folder + "/" + c.sound), sound);
        }
    }
}

TEST_F(XifFilesTest, ExtractCodes) {
    char imageName[kPathBufferSize], soundName[kPathBufferSize];
    Block other(Bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(xif.ExtractXIFFromMem(other.block.get(), other.size, folder.c_str(), imageName, soundName), xif::NotOurImage);
    Block data(image);
    EXPECT_EQ(xif.ExtractXIFFromMem(data.block.get(), data.size, (folder + "/missing").c_str(), imageName, soundName),
              xif::FolderNotWritable);
    // Root may write despite the folder's mode, so this check would fail there. The mode is
    // restored afterwards, so that the folder can be written to again.
    if (::geteuid() != 0) {
        ::chmod(folder.c_str(), 0500);
        EXPECT_EQ(xif.ExtractXIFFromMem(data.block.get(), data.size, folder.c_str(), imageName, soundName), xif::AccessDenied);
        ::chmod(folder.c_str(), 0700);
    }
    // One byte more than the block holds is refused as a bad argument, before the data is judged.
    EXPECT_EQ(xif.ExtractXIFFromMem(data.block.get(), data.size + 1, folder.c_str(), imageName, soundName), xif::BadArgument);
}

// The numbers have four digits, so 9999 is the last one. Empty files are enough, since it is the
// name that counts as taken.
TEST_F(XifFilesTest, ExtractAnswersNoFreeNameWhenEveryNumberIsTaken) {
    for (int n = 1; n <= 9999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "XIF%04d.JPG", n);
        test::writeFile(folder + "/" + name, {});
    }
    Block data(image);
    char imageName[kPathBufferSize], soundName[kPathBufferSize];
    EXPECT_EQ(xif.ExtractXIFFromMem(data.block.get(), data.size, folder.c_str(), imageName, soundName), xif::NoFreeName);
}

TEST_F(XifFilesTest, WhatABlockRemembersOfItsBytesGoesWhenTheyChange) {
    char imageName[kPathBufferSize], soundName[kPathBufferSize];
    Block data(test::concat(image, sound));
    MemHandle handle = data.block.get();
    XifDateTime date;
    ASSERT_EQ(xif.GetXIFDateTimeMem(&handle, &data.size, &date), xif::Ok);  // finds the sound part
    // The same block described as shorter holds the image alone.
    const auto imageSize = static_cast<std::uint32_t>(image.size());
    // The size given now differs from the one the sound part was found with, so the earlier layout
    // must not be used: with it, a sound file would be written too.
    ASSERT_EQ(xif.ExtractXIFFromMem(handle, imageSize, folder.c_str(), imageName, soundName), xif::Ok);
    EXPECT_STREQ(soundName, "");
    EXPECT_EQ(test::readFile(folder + "/" + imageName), image);
    // Changed through memLock: the end marker becomes a stuffed byte, the image is no longer whole.
    memLock(handle)[image.size() - 1] = 0x00;
    // Same block and same size as in the call before, so only the write through memLock can tell
    // that the remembered layout is out of date.
    EXPECT_EQ(xif.ExtractXIFFromMem(handle, imageSize, folder.c_str(), imageName, soundName), xif::NotOurImage);
}

TEST_F(XifFilesTest, BlocksReadFromAFileAreWrittenAsTheyAreInMemory) {
    const std::string source = folder + "/source.jpg";
    // As long as `image`, since only the digits of the date differ: a look at the file's size
    // would not show that it was replaced.
    const Bytes other = test::jpeg(test::tiffBlock(false, {}, {{0x9003, "1999:01:01 00:00:00"}}));
    // The file ends in 0x56 0x78 0xFF 0xD9, so this is the 0x56. Flipping its lowest bit gives
    // 0x57, which leaves the markers as they are.
    const std::size_t scanByte = image.size() - 4;  // in the entropy-coded data
    struct Case {
        const char* what;
        std::function<void(MemHandle)> change;
        Bytes expected;
    } cases[] = {
        {"unchanged", [](MemHandle) {}, image},
        {"the file replaced after the read", [&](MemHandle) {
             test::writeFile(source + ".new", other);
             // The rename puts a new file under the old name, while the next case changes the
             // contents under that name. A block tied to its source has to notice either one.
             std::filesystem::rename(source + ".new", source);
         }, image},
        {"the file rewritten after the read",
         [&](MemHandle) { test::writeFile(source, test::concat(other, sound)); }, image},
        {"the block changed after the read", [&](MemHandle block) { memLock(block)[scanByte] ^= 1; }, [&] {
             Bytes changed = image;
             changed[scanByte] ^= 1;
             return changed;
         }()},
    };
    for (const Case& c : cases) {
        // Restores the source, which the case before may have replaced or rewritten.
        test::writeFile(source, image);
        MemHandle read = nullptr;
        std::uint32_t size = 0;
        ASSERT_EQ(xif.ReadFileToMemory(folder.c_str(), "source.jpg", 0, &read, &size), xif::Ok);
        MemPtr owned(read);
        c.change(read);
        const std::string written = folder + "/written.jpg";
        // Saving and extracting are both checked, since either could copy from the source file
        // instead of from the block.
        ASSERT_EQ(xif.WriteImageFile(read, size, written.c_str()), xif::Ok) << c.what;
        EXPECT_EQ(test::readFile(written), c.expected) << c.what;
        char imageName[kPathBufferSize], soundName[kPathBufferSize];
        ASSERT_EQ(xif.ExtractXIFFromMem(read, size, folder.c_str(), imageName, soundName), xif::Ok) << c.what;
        EXPECT_EQ(test::readFile(folder + "/" + imageName), c.expected) << c.what;
    }
}

// The bytes a receive left in a scratch file of its own are saved by giving that file the
// part's name: written once. Only once, since the part may be changed later; a card's file is
// always copied.
TEST_F(XifFilesTest, AScratchFileBecomesThePartThatHoldsItWholeOnceAndACardFileIsCopied) {
    Bytes longImage = image;
    // The filler goes in before the end marker and so becomes scan data. It holds no 0xFF, so no
    // marker arises from it.
    longImage.insert(longImage.end() - 2, 300000, 0x11);
    struct Case {
        const char* what;
        Bytes bytes;
        bool scratch;
    } cases[] = {
        {"a short scratch file, read whole", image, true},
        {"a long scratch file, waiting for its bytes", longImage, true},
        {"a card file", longImage, false},
    };
    // Two names with the same inode are one file, which is how the test tells a part that took
    // over the scratch file from a copy.
    const auto inode = [](const std::string& path) {
        struct stat st{};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_ino;
    };
    for (const Case& c : cases) {
        const std::string source = folder + "/~CAM0001";
        test::writeFile(source, c.bytes);
        FileAtOffsets file;
        FileEnds ends;
        ASSERT_EQ(file.open(source, UINT64_MAX), 0);
        ASSERT_EQ(readFileHead(file, kFileEndBytes, ends), 0);
        MemHandle block = nullptr;
        std::function<void()> onFree;
        // Freeing the block then removes the scratch name. A card file gets no such function and
        // must still be there at the end.
        if (c.scratch) onFree = [source] { ::unlink(source.c_str()); };
        ASSERT_EQ(fileBlock(file, ends, block, onFree), 0) << c.what;
        MemPtr owned(block);
        const auto size = static_cast<std::uint32_t>(c.bytes.size());
        char imageName[kPathBufferSize], soundName[kPathBufferSize];
        ASSERT_EQ(xif.ExtractXIFFromMem(block, size, folder.c_str(), imageName, soundName), xif::Ok) << c.what;
        const std::string part = folder + "/" + imageName, again = folder + "/again.jpg";
        // The second save of the same block has to be a copy: if both names shared a file, a later
        // change to the part would show in the other as well.
        ASSERT_EQ(xif.WriteImageFile(block, size, again.c_str()), xif::Ok) << c.what;
        EXPECT_EQ(inode(part) == inode(source), c.scratch) << c.what;
        EXPECT_NE(inode(again), inode(part)) << c.what;
        // Freed before the files are read, so the part has to hold its bytes after the scratch
        // name is gone.
        owned.reset();
        EXPECT_EQ(std::filesystem::exists(source), !c.scratch) << c.what;
        EXPECT_EQ(test::readFile(part), c.bytes) << c.what;
        EXPECT_EQ(test::readFile(again), c.bytes) << c.what;
        // The next case writes to `source` again and must not find a file left there. For a
        // scratch case `source` is already gone, which remove() accepts.
        for (const std::string& path : {source, part, again}) std::filesystem::remove(path);
    }
}

// A block that holds only the ends of its file is dated from its head and written by copies
// from the file, never filled for that; once the file changed it gives no bytes at all rather
// than other ones.
TEST_F(XifFilesTest, ABlockWaitingForItsFileIsDatedAndWrittenFromTheFile) {
    // The image grows to 100102 bytes and the sound adds 90. The last 4096 bytes therefore hold
    // the whole sound and the image's end marker, and the first 4096 hold the EXIF block.
    Bytes longImage = image;
    longImage.insert(longImage.end() - 2, 100000, 0x11);
    const Bytes whole = test::concat(longImage, sound);
    const std::string source = folder + "/VIMG0001.JPG";
    test::writeFile(source, whole);
    FileAtOffsets file;
    FileEnds ends;
    ASSERT_EQ(file.open(source), 0);
    ASSERT_EQ(readFileHead(file, 4096, ends), 0);
    ASSERT_EQ(readFileTail(file, 4096, ends), 0);
    // Head and tail are enough to find where the sound starts; the bytes between them are not
    // looked at.
    const auto layout = jpegLayoutFromEnds(ends.head, ends.tail, whole.size());
    ASSERT_TRUE(layout);
    MemPtr block(deferFileBlock(ends.origin, ends.head));
    // The block gets only the head, so the layout has to be handed over: finding it again would
    // need the rest of the file.
    memKeepLayout(block.get(), *layout);
    MemHandle handle = block.get();
    auto size = static_cast<std::uint32_t>(whole.size());

    XifDateTime date;
    ASSERT_EQ(xif.GetXIFDateTimeMem(&handle, &size, &date), xif::Ok);
    // The image's date ends in 09 and the sound's in 10, so this one came from the head.
    EXPECT_EQ(dateText(date), "2021:05:06 07:08:09");
    char imageName[kPathBufferSize], soundName[kPathBufferSize];
    ASSERT_EQ(xif.ExtractXIFFromMem(handle, size, folder.c_str(), imageName, soundName), xif::Ok);
    EXPECT_EQ(test::readFile(folder + "/" + imageName), longImage);
    EXPECT_EQ(test::readFile(folder + "/" + soundName), sound);
    // Has to stand before the source is rewritten, since the block is expected to be empty after
    // that.
    EXPECT_EQ(memHead(handle).size(), 4096u) << "filled though nothing asked for its bytes";

    test::writeFile(source, test::concat(whole, sound));  // rewritten in place
    const std::string written = folder + "/written.jpg";
    // The file has grown by 90 bytes since the block was made. The save must fail and leave no
    // partly written file behind.
    EXPECT_NE(xif.WriteImageFile(handle, size, written.c_str()), xif::Ok);
    EXPECT_FALSE(std::filesystem::exists(written));
    // From here on the block counts as empty, so callers have to expect a size of 0 from a block
    // that had bytes before.
    EXPECT_EQ(memSize(handle), 0u);
    EXPECT_TRUE(memView(handle).empty());
}

TEST_F(XifFilesTest, DatesInMemoryAndInFiles) {
    Block data(sound);
    MemHandle handle = data.block.get();
    XifDateTime date;
    ASSERT_EQ(xif.GetXIFDateTimeMem(&handle, &data.size, &date), xif::Ok);
    EXPECT_EQ(dateText(date), "2021:05:06 07:08:10");

    Block undated(test::wave());
    handle = undated.block.get();
    // A WAVE without a date gives NoDate, as it could still take one; data of an unknown kind
    // gives BadData when a date is set, as for the text file below.
    EXPECT_EQ(xif.GetXIFDateTimeMem(&handle, &undated.size, &date), xif::NoDate);
    const XifDateTime newDate{2019, 9, 9, 9, 9, 9};
    // Takes the size by pointer because the data grows: an undated WAVE gets a new list at its
    // end. The caller's size and the block's own must agree afterwards.
    ASSERT_EQ(xif.SetXIFDateTimeMem(&handle, &undated.size, &newDate), xif::Ok);
    EXPECT_GT(undated.size, test::wave().size());
    EXPECT_EQ(memSize(handle), undated.size);
    ASSERT_EQ(xif.GetXIFDateTimeMem(&handle, &undated.size, &date), xif::Ok);
    EXPECT_EQ(date, newDate);

    std::string path = folder + "/VSOU0001.WAV";
    test::writeFile(path, test::wave());
    ::chmod(path.c_str(), 0640);
    EXPECT_EQ(xif.GetXIFDateTimeFile(path.c_str(), &date), xif::NoDate);
    ASSERT_EQ(xif.SetXIFDateTimeFile(path.c_str(), &newDate), xif::Ok);
    ASSERT_EQ(xif.GetXIFDateTimeFile(path.c_str(), &date), xif::Ok);
    EXPECT_EQ(date, newDate);
    struct stat st{};
    ::stat(path.c_str(), &st);
    // Setting a date must keep the file's mode, even if the file is written anew and put in place
    // of the old one.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no file left beside it

    // A picture longer than the first segments a date is looked for in.
    Bytes picture = test::jpeg(test::tiffBlock(false, {}, {{0x9003, "2020:02:03 04:05:06"}}));
    // Adds 1 MiB of scan data before the end marker, so the EXIF block stays near the start.
    picture.insert(picture.end() - 2, std::size_t(1) << 20, 0x55);
    const std::string longPicture = folder + "/VIMG0001.JPG";
    test::writeFile(longPicture, picture);
    ASSERT_EQ(xif.GetXIFDateTimeFile(longPicture.c_str(), &date), xif::Ok);
    EXPECT_EQ(dateText(date), "2020:02:03 04:05:06");
    std::filesystem::remove(longPicture);

    EXPECT_EQ(xif.GetXIFDateTimeFile((folder + "/none.jpg").c_str(), &date), xif::FileNotFound);
    std::string text = folder + "/notes.txt";
    platform::testing::writeText(text, "not an image");
    EXPECT_EQ(xif.SetXIFDateTimeFile(text.c_str(), &newDate), xif::BadData);
    // A refused date must leave the file's bytes as they were.
    EXPECT_EQ(test::readFile(text), Bytes({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}));
}

TEST_F(XifFilesTest, LongMoviesAreDatedWhereTheyLieAsTheWholeFileWouldBe) {
    const XifDateTime newDate{2019, 9, 9, 9, 9, 9};
    // The undated movie needs a list appended at its end, the dated one has its IDIT text replaced
    // in place, so both ways of writing are run on a long file.
    for (const Bytes& movie : {test::avi(), test::avi("2020:01:02 03:04:05")}) {
        // Made long by a JUNK chunk inside the form, past the size that is read whole.
        Bytes bytes = movie;
        const std::uint32_t junk = 17 << 20;
        // The last four bytes are the size in little-endian order: 17 << 20 is 0x01100000, stored
        // as 00 00 10 01.
        const std::uint8_t header[8] = {'J', 'U', 'N', 'K', 0, 0, 0x10, 0x01};
        bytes.insert(bytes.end(), header, header + 8);
        bytes.resize(bytes.size() + junk);
        // The RIFF size has to grow with the file, or the JUNK chunk would lie outside the form.
        kLittleEndian.put32(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
        Bytes expected = bytes;
        // The same date set on the whole file in memory gives the bytes to expect from the call on
        // the file.
        ASSERT_TRUE(writeRiffDate(expected, newDate));

        const std::string path = folder + "/VMOV0001.AVI";
        test::writeFile(path, bytes);
        ASSERT_EQ(xif.SetXIFDateTimeFile(path.c_str(), &newDate), xif::Ok);
        EXPECT_TRUE(test::readFile(path) == expected);
        XifDateTime date;
        ASSERT_EQ(xif.GetXIFDateTimeFile(path.c_str(), &date), xif::Ok);
        EXPECT_EQ(date, newDate);
    }
}

TEST_F(XifFilesTest, WriteImageFileAndReadItBack) {
    Block data(image);
    std::string path = folder + "/VIMG0001.JPG";
    ASSERT_EQ(xif.WriteImageFile(data.block.get(), data.size, path.c_str()), xif::Ok);
    // A path whose folder does not exist is reported as a folder that cannot be written to.
    EXPECT_EQ(xif.WriteImageFile(data.block.get(), data.size, (folder + "/no/such/x.jpg").c_str()), xif::FolderNotWritable);

    MemHandle read = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(xif.ReadFileToMemory(folder.c_str(), "VIMG0001.JPG", 0, &read, &size), xif::Ok);
    // Takes the block over before `read` is passed to the failing call below, so it is freed
    // whatever that call does to the variable.
    MemPtr owned(read);
    EXPECT_EQ(Bytes(memLock(read), memLock(read) + size), image);
    EXPECT_EQ(xif.ReadFileToMemory(folder.c_str(), "none.jpg", 0, &read, &size), xif::FileNotFound);
}

}  // namespace
}  // namespace camlink
