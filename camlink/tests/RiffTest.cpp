/*
 * Checks how dates are read from and written into WAVE and AVI bytes, how chunks are laid out, and
 * how a file is split into image and sound. Most inputs come from the test builders, some with a
 * byte changed or the end cut off. Written dates are read back with readRiffDate, and sizes are
 * compared to tell an in-place change from an added chunk.
 */
#include <gtest/gtest.h>

#include "camlink/ByteOrder.h"
#include "camlink/Dates.h"
#include "camlink/Media.h"
#include "camlink/Riff.h"
#include "camlink/RiffChunks.h"
#include "camlink/tests/TestFiles.h"

namespace camlink {
namespace {

using test::Bytes;

const XifDateTime kDate{2022, 2, 28, 7, 8, 9};

TEST(Riff, ReadsIcrdOfWaveAndIditOfAvi) {
    EXPECT_EQ(dateText(*readRiffDate(test::wave("2021:03:04 05:06:07"))), "2021:03:04 05:06:07");
    EXPECT_EQ(dateText(*readRiffDate(test::avi("2021:03:04 05:06:07"))), "2021:03:04 05:06:07");
    EXPECT_FALSE(readRiffDate(test::wave()));
    // Text in another layout gives the same empty answer as a missing chunk.
    EXPECT_FALSE(readRiffDate(test::avi("Mon Mar  3 09:44:56 2008")));
}

TEST(RiffChunks, PadOddDataAndCountTheTypeInTheSize) {
    // The size is 3: it leaves out the pad byte but counts the zero inside the data.
    EXPECT_EQ(riff::chunk("ICRD", {'a', 0, 'b'}), (Bytes{'I', 'C', 'R', 'D', 3, 0, 0, 0, 'a', 0, 'b', 0}));
    EXPECT_EQ(riff::list("INFO", {}), (Bytes{'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'}));
    // The size is 6, four bytes of type and two of data.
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
    // The size field at offset 4 does not count the 8 bytes up to its own end.
    EXPECT_EQ(kLittleEndian.get32(data, 4) + 8u, data.size());
    // The comparison starts at 8 because the size field before it has to change.
    EXPECT_TRUE(std::equal(before.begin() + 8, before.end(), data.begin() + 8));
}

TEST(Riff, UnreadableDateChunkWithRoomIsReused) {
    // With its terminator this text takes 40 bytes, while a date needs 20.
    Bytes data = test::avi("not a date, but long enough to hold one");
    const std::size_t size = data.size();
    ASSERT_TRUE(writeRiffDate(data, kDate));
    EXPECT_EQ(data.size(), size);
    EXPECT_EQ(*readRiffDate(data), kDate);
}

TEST(Riff, MalformedChunksAreLeftUntouched) {
    Bytes data = test::wave();
    // Offset 16 is the low byte of the chunk's size, after 12 bytes of RIFF head and 4 of tag: 16
    // becomes 255 in a file of 50 bytes.
    data[16] = 0xFF;  // the fmt chunk claims more than the file holds
    const Bytes before = data;
    EXPECT_FALSE(writeRiffDate(data, kDate));
    EXPECT_EQ(data, before);
}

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
