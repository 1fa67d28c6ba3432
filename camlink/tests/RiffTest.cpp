/*
 * Checks how dates are read from and written into RIFF files (WAVE and AVI), and how a picture is
 * split from the sound that follows it. The input comes from test::wave, test::avi and the riff
 * builders, so the tests know at which offset a size field lies when they overwrite it. Tests that
 * write compare the file's size or its old bytes besides the date read back, which tells a change
 * in place from an appended list or a refusal. The table of lying chunks is read through
 * ZeroPaddedFile, so that files of gigabytes need only their first bytes in memory.
 */
#include <gtest/gtest.h>

#include "camlink/ByteOrder.h"
#include "camlink/Dates.h"
#include "camlink/Media.h"
#include "camlink/Riff.h"
#include "camlink/RiffChunks.h"
#include "camlink/tests/TestFiles.h"
#include "camlink/tests/ZeroPaddedFile.h"

namespace camlink {
namespace {

using test::Bytes;

// Differs from the dates the test files are built with, so reading it back proves that the write
// took place.
const XifDateTime kDate{2022, 2, 28, 7, 8, 9};

// A WAVE keeps its date in an ICRD entry of a LIST/INFO, an AVI in an IDIT chunk of its header
// list. Text in another layout, such as the one that starts with a weekday, counts as no date.
TEST(Riff, ReadsIcrdOfWaveAndIditOfAvi) {
    EXPECT_EQ(dateText(*readRiffDate(test::wave("2021:03:04 05:06:07"))), "2021:03:04 05:06:07");
    EXPECT_EQ(dateText(*readRiffDate(test::avi("2021:03:04 05:06:07"))), "2021:03:04 05:06:07");
    EXPECT_FALSE(readRiffDate(test::wave()));
    EXPECT_FALSE(readRiffDate(test::avi("Mon Mar  3 09:44:56 2008")));
}

// Three bytes of data give a size of 3 and a pad byte which that size leaves out: 8 + 3 + 1 = 12
// bytes. The four letters of a list's or form's type are counted, so an empty list says 4 and a
// form with two bytes says 6.
TEST(RiffChunks, PadOddDataAndCountTheTypeInTheSize) {
    EXPECT_EQ(riff::chunk("ICRD", {'a', 0, 'b'}), (Bytes{'I', 'C', 'R', 'D', 3, 0, 0, 0, 'a', 0, 'b', 0}));
    EXPECT_EQ(riff::list("INFO", {}), (Bytes{'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'}));
    EXPECT_EQ(riff::form("WAVE", {1, 2}), (Bytes{'R', 'I', 'F', 'F', 6, 0, 0, 0, 'W', 'A', 'V', 'E', 1, 2}));
    Bytes numbers;
    riff::append16(numbers, 0x0102);
    riff::append32(numbers, 0x03040506);
    EXPECT_EQ(numbers, (Bytes{2, 1, 6, 5, 4, 3}));
}

TEST(Riff, ReplacesAnExistingDateInPlace) {
    for (Bytes data : {test::wave("2021:03:04 05:06:07"), test::avi("2021:03:04 05:06:07")}) {
        const std::size_t size = data.size();
        ASSERT_TRUE(writeRiffDate(data, kDate));
        EXPECT_EQ(data.size(), size);
        EXPECT_EQ(*readRiffDate(data), kDate);
    }
}

TEST(Riff, AddsAnInfoListAtTheEndAndFixesTheRiffSize) {
    Bytes data = test::wave();
    const Bytes before = data;
    ASSERT_TRUE(writeRiffDate(data, kDate));
    EXPECT_EQ(*readRiffDate(data), kDate);
    // The RIFF size leaves out the first eight bytes, the id and the size itself. From offset 8 on
    // the old bytes must stay as they were, with the new list behind them.
    EXPECT_EQ(kLittleEndian.get32(data, 4) + 8u, data.size());
    EXPECT_TRUE(std::equal(before.begin() + 8, before.end(), data.begin() + 8));
}

TEST(Riff, UnreadableDateChunkWithRoomIsReused) {
    // The text takes 39 bytes and a NUL, a date only 19 characters, so the chunk can take the date
    // without moving what follows it.
    Bytes data = test::avi("not a date, but long enough to hold one");
    const std::size_t size = data.size();
    ASSERT_TRUE(writeRiffDate(data, kDate));
    EXPECT_EQ(data.size(), size);
    EXPECT_EQ(*readRiffDate(data), kDate);
}

TEST(Riff, MalformedChunksAreLeftUntouched) {
    Bytes data = test::wave();
    // Offset 16 is the low byte of the fmt size, after the 12 bytes of the form's header and the
    // chunk's id: 16 becomes 255 in a file of 50 bytes.
    data[16] = 0xFF;  // the fmt chunk claims more than the file holds
    const Bytes before = data;
    EXPECT_FALSE(writeRiffDate(data, kDate));
    EXPECT_EQ(data, before);
}

// Card files that lie about their chunks: each walk ends within its budget, asks for nothing
// outside the file, and finds the date only where an honest walk reaches it. A date is
// written only into a file whose every chunk was walked.
TEST(Riff, LyingChunksEndTheWalkWithinItsBudget) {
    using namespace riff;
    const std::string date = "2021:03:04 05:06:07";
    // Stored without a NUL, the date is 19 bytes long, so its chunk also ends in a pad byte.
    const Bytes text(date.begin(), date.end());
    const Bytes info = list("INFO", chunk("ICRD", text));
    const auto withSize = [](Bytes bytes, std::uint64_t riffSize) {
        kLittleEndian.put32(bytes, 4, static_cast<std::uint32_t>(riffSize));
        return bytes;
    };
    // Wraps the IDIT chunk in `depth` lists. At 3 the date is found; at 12 it is not, yet the file
    // stays writable, and the date then written must be found.
    const auto nested = [&](int depth) {
        Bytes inner = chunk("IDIT", text);
        for (int i = 0; i < depth; ++i) inner = list("nest", inner);
        return form("AVI ", inner);
    };
    Bytes tinyChunks;
    for (int i = 0; i < 2000; ++i) append(tinyChunks, chunk("JUNK", {1, 2}));
    // A chunk of size 0 is expected to end the walk: the date behind it stays unseen and the file
    // is not writable. Zero bytes read as such chunks too, as in the AVI of 3 GiB.
    Bytes emptyChunk = chunk("JUNK", {});
    Bytes pastTheEnd = chunk("JUNK", {});
    kLittleEndian.put32(pastTheEnd, 4, 0x7FFFFFFF);
    Bytes pastItsList = list("INFO", chunk("ICRD", text));
    kLittleEndian.put32(pastItsList, 16, 100);  // the ICRD entry claims more than its list holds
    // The header list, then a LIST movi of 1 GiB whose data the file's zeros are.
    Bytes movieHead = form("AVI ", test::concat(list("hdrl", chunk("IDIT", text)), {'L', 'I', 'S', 'T', 0, 0, 0, 0x40}));
    appendId(movieHead, "movi");
    // The LIST's 1 GiB counts the four bytes of `movi`, which the head of 64 bytes already holds,
    // hence the minus 4: the file is 60 bytes plus 1 GiB long.
    const std::uint64_t movieSize = movieHead.size() - 4 + (1u << 30);
    movieHead = withSize(movieHead, movieSize - 8);

    struct Case {
        const char* what;
        Bytes start;
        std::uint64_t size;  // of the file: the start, then zeros
        bool dated;
        bool writable;
    };
    const Case cases[] = {
        {"a date after junk", form("WAVE", test::concat(chunk("JUNK", Bytes(1001, 0xFF)), info)), 0, true, true},
        {"a date after sound data skipped by its size", form("WAVE", test::concat(chunk("data", Bytes(1 << 20, 0)), info)), 0,
         true, true},
        {"a date before a gigabyte of movie data", movieHead, movieSize, true, true},
        {"a zero-bodied AVI of 3 GiB", withSize(form("AVI ", {}), (3ull << 30) - 8), 3ull << 30, false, false},
        {"an empty chunk before the date", form("WAVE", test::concat(emptyChunk, info)), 0, false, false},
        {"a chunk past the end before the date", form("WAVE", test::concat(pastTheEnd, info)), 0, false, false},
        {"an entry past its list", form("WAVE", pastItsList), 0, false, false},
        {"a date nested within reach", nested(3), 0, true, true},
        {"a date nested too deep", nested(12), 0, false, true},
        {"more chunks than the budget before the date", form("WAVE", test::concat(tinyChunks, info)), 0, false, false},
    };
    for (const Case& c : cases) {
        test::ZeroPaddedFile file(c.start, c.size ? c.size : c.start.size());
        const std::optional<XifDateTime> found = readRiffDate(file.size(), file.reader());
        EXPECT_EQ(found.has_value(), c.dated) << c.what;
        if (found) {
            EXPECT_EQ(dateText(*found), date) << c.what;
        }
        // These counts are taken before riffDateWritable walks the same file, so they cover the
        // search for the date alone.
        EXPECT_FALSE(file.askedOutside()) << c.what;
        EXPECT_LE(file.reads(), kRiffWalk.steps) << c.what;
        EXPECT_LE(file.bytes(), kRiffWalk.bytes) << c.what;
        EXPECT_EQ(riffDateWritable(file.size(), file.reader()), c.writable) << c.what;
        // Size 0 marks a case whose start is the whole file, which can therefore be written in
        // memory.
        if (c.size == 0) {
            Bytes written = c.start;
            EXPECT_EQ(writeRiffDate(written, kDate), c.writable) << c.what;
            if (c.writable) {
                EXPECT_EQ(readRiffDate(written), kDate) << c.what;
            }
        }
    }
}

// The undated WAVE is 50 bytes long. Cut by two, it is shorter than its RIFF size says, so the
// remaining 48 bytes count as part of the image.
TEST(Media, SplitsImageAndTrailingSound) {
    Bytes image = test::jpeg(test::tiffBlock(false, {}, {{0x9003, "2020:01:01 00:00:00"}}));
    Bytes sound = test::wave();
    struct Case {
        Bytes data;
        MediaForm form;
        std::size_t image, sound;
    } cases[] = {
        {test::concat(image, sound), MediaForm::Jpeg, image.size(), sound.size()},
        {image, MediaForm::Jpeg, image.size(), 0},
        // Bytes after the image that are no whole WAVE stay with the image.
        {test::concat(image, Bytes(sound.begin(), sound.end() - 2)), MediaForm::Jpeg, image.size() + sound.size() - 2, 0},
        {sound, MediaForm::Wave, 0, sound.size()},
        {test::avi(), MediaForm::Avi, test::avi().size(), 0},
        {Bytes(image.begin(), image.end() - 2), MediaForm::Unknown, 0, 0},  // no end marker
        {Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, MediaForm::Unknown, 0, 0},
    };
    for (const Case& c : cases) {
        MediaParts parts = splitMedia(c.data);
        EXPECT_EQ(parts.form, c.form);
        EXPECT_EQ(parts.image.size(), c.image);
        EXPECT_EQ(parts.sound.size(), c.sound);
    }
}

}  // namespace
}  // namespace camlink
