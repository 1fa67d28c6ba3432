#include <gtest/gtest.h>

#include "camlink/Dates.h"
#include "camlink/Jpeg.h"
#include "camlink/Media.h"
#include "camlink/Tiff.h"
#include "camlink/tests/TestFiles.h"

namespace camlink {
namespace {

using test::Bytes;

const std::string kOriginal = "2023:07:14 09:30:05";
const std::string kModified = "2020:01:02 03:04:05";
const XifDateTime kNewDate{2024, 12, 31, 23, 59, 58};

class ByteOrders : public ::testing::TestWithParam<bool> {};

TEST_P(ByteOrders, ReadsOriginalDateMakeAndModelAndPrefersOriginalOverDateTime) {
    Bytes tiff = test::tiffBlock(GetParam(), {{tag::Make, "Vexlo"}, {tag::Model, "Pinova X10"}, {tag::DateTime, kModified}},
                                 {{tag::DateTimeOriginal, kOriginal}});
    for (const Bytes& data : {test::jpeg(tiff), tiff}) {
        auto date = mediaDate(data);
        ASSERT_TRUE(date);
        EXPECT_EQ(dateText(*date), kOriginal);
    }
    auto tags = readJpegTags(test::jpeg(tiff));
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->make, "Vexlo");
    EXPECT_EQ(tags->model, "Pinova X10");
}

TEST_P(ByteOrders, FallsBackToDateTimeOfIfd0) {
    Bytes tiff = test::tiffBlock(GetParam(), {{tag::DateTime, kModified}}, {});
    auto date = mediaDate(test::jpeg(tiff));
    ASSERT_TRUE(date);
    EXPECT_EQ(dateText(*date), kModified);
}

TEST_P(ByteOrders, ReplacingTheDateChangesOnlyItsBytes) {
    Bytes thumbnail = test::jpeg();
    Bytes original = test::jpeg(test::tiffBlock(GetParam(), {{tag::Make, "Vexlo"}}, {{tag::DateTimeOriginal, kOriginal}}, thumbnail), true);
    Bytes data = original;
    ASSERT_TRUE(setMediaDate(data, kNewDate));
    ASSERT_EQ(data.size(), original.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < data.size(); ++i) changed += data[i] != original[i];
    EXPECT_LE(changed, 19u);
    EXPECT_EQ(dateText(*mediaDate(data)), dateText(kNewDate));
    // Writing the old date back restores the file byte for byte.
    ASSERT_TRUE(setMediaDate(data, *parseDateText(kOriginal)));
    EXPECT_EQ(data, original);
}

TEST_P(ByteOrders, AddingADateKeepsOtherTagsAndTheThumbnail) {
    Bytes thumbnail = test::jpeg();
    Bytes data = test::jpeg(test::tiffBlock(GetParam(), {{tag::Make, "Vexlo"}, {tag::Model, "X"}}, {}, thumbnail));
    const Bytes before = data;
    ASSERT_TRUE(setMediaDate(data, kNewDate));
    EXPECT_EQ(dateText(*mediaDate(data)), dateText(kNewDate));
    auto tags = readJpegTags(data);
    EXPECT_EQ(tags->make, "Vexlo");
    EXPECT_EQ(tags->model, "X");
    // The thumbnail still sits where IFD1 points: nothing of the old structure moved.
    auto thumbAt = std::search(data.begin(), data.end(), thumbnail.begin(), thumbnail.end());
    EXPECT_NE(thumbAt, data.end());
    EXPECT_TRUE(jpegEnd(data).has_value());
    EXPECT_EQ(*jpegEnd(data), data.size());
    EXPECT_GT(data.size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(Exif, ByteOrders, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BigEndian" : "LittleEndian"; });

TEST(Exif, ImageWithoutExifHasNoDateAndGetsOneAfterItsJfifSegment) {
    Bytes data = test::jpeg({}, true);
    EXPECT_FALSE(mediaDate(data));
    ASSERT_TRUE(setMediaDate(data, kNewDate));
    EXPECT_EQ(dateText(*mediaDate(data)), dateText(kNewDate));
    EXPECT_EQ(data[20], 0xFF);  // JFIF APP0 (18 bytes after the start marker) comes first
    EXPECT_EQ(data[21], 0xE1);
}

TEST(Exif, PlaceholderDateCountsAsNoDateAndIsReplacedInPlace) {
    Bytes data = test::jpeg(test::tiffBlock(false, {}, {{tag::DateTimeOriginal, "0000:00:00 00:00:00"}}));
    const std::size_t size = data.size();
    EXPECT_FALSE(mediaDate(data));
    ASSERT_TRUE(setMediaDate(data, kNewDate));
    EXPECT_EQ(data.size(), size);
    EXPECT_EQ(dateText(*mediaDate(data)), dateText(kNewDate));
}

TEST(Exif, CorruptInputIsLeftUntouched) {
    Bytes good = test::jpeg(test::tiffBlock(false, {}, {{tag::DateTimeOriginal, kOriginal}}));
    Bytes badIfdOffset = good;
    badIfdOffset[2 + 10 + 4] = 0xF0;  // IFD0 offset of the TIFF header far outside the block
    Bytes segmentOverrun = good;
    segmentOverrun[4] = 0xFF;  // APP1 length beyond the data
    Bytes notAnImage = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'};
    for (Bytes data : {badIfdOffset, segmentOverrun, notAnImage, Bytes{0xFF, 0xD8}}) {
        const Bytes before = data;
        EXPECT_FALSE(setMediaDate(data, kNewDate));
        EXPECT_EQ(data, before);
    }
}

TEST(Exif, TiffWithSoundPartKeepsTheSoundAtTheEnd) {
    Bytes sound = test::wave();
    Bytes data = test::concat(test::tiffBlock(true, {{tag::Make, "Vexlo"}}, {}), sound);
    ASSERT_TRUE(setMediaDate(data, kNewDate));
    MediaParts parts = splitMedia(data);
    EXPECT_EQ(parts.form, MediaForm::Tiff);
    EXPECT_EQ(Bytes(parts.sound.begin(), parts.sound.end()), sound);
    EXPECT_EQ(dateText(*mediaDate(data)), dateText(kNewDate));
}

}  // namespace
}  // namespace camlink
