/*
 * Checks how capture dates and camera names are read from JPEG and TIFF bytes, how a date is
 * written into them, and how the end of a JPEG and a sound part behind it are found. Inputs are
 * built in memory, and the EXIF cases run once per byte order through ByteOrders. Writing tests
 * read the date back with mediaDate, so both directions must agree. Damaged inputs are expected to
 * give no answer, or the date still within reach, and a refused write must leave the bytes as they
 * were.
 */
#include <gtest/gtest.h>

#include "camlink/ByteOrder.h"
#include "camlink/Dates.h"
#include "camlink/Jpeg.h"
#include "camlink/Media.h"
#include "camlink/Tiff.h"
#include "camlink/tests/TestFiles.h"

namespace camlink {
namespace {

using test::Bytes;

// The two dates differ in every field, so a result shows which tag it was read from.
const std::string kOriginal = "2023:07:14 09:30:05";
const std::string kModified = "2020:01:02 03:04:05";
const XifDateTime kNewDate{2024, 12, 31, 23, 59, 58};

// The parameter is true for big-endian TIFF blocks and false for little-endian ones.
class ByteOrders : public ::testing::TestWithParam<bool> {};

TEST_P(ByteOrders, ReadsOriginalDateMakeAndModelAndPrefersOriginalOverDateTime) {
    Bytes tiff = test::tiffBlock(GetParam(), {{tag::Make, "Vexlo"}, {tag::Model, "Pinova X10"}, {tag::DateTime, kModified}},
                                 {{tag::DateTimeOriginal, kOriginal}});
    // The same block is read twice, once wrapped in a JPEG and once as a bare TIFF, and must give
    // the same date.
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
    // With no DateTimeOriginal in the Exif IFD, the DateTime tag is the only date left to find.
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
    // A date text has 19 characters, which bounds the change. Here 11 bytes differ: the separators
    // stay, and so do the first three digits of the year, 2023 becoming 2024.
    EXPECT_LE(changed, 19u);
    EXPECT_EQ(dateText(*mediaDate(data)), dateText(kNewDate));
    // Writing the old date back restores the file byte for byte.
    ASSERT_TRUE(setMediaDate(data, *parseDateText(kOriginal)));
    EXPECT_EQ(data, original);
}

TEST_P(ByteOrders, AddingADateKeepsOtherTagsAndTheThumbnail) {
    Bytes thumbnail = test::jpeg();
    // There is a thumbnail but no date tag, so the date cannot be written in place and the data
    // has to grow.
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
    // The thumbnail is a JPEG with an end marker of its own inside the EXIF segment. The end found
    // must be that of the outer image, which is the last byte of the data.
    EXPECT_EQ(*jpegEnd(data), data.size());
    EXPECT_GT(data.size(), before.size());
}

// A JPEG whose one scan holds `scan`, followed by `tail`.
Bytes withScan(const Bytes& scan, const Bytes& tail = {0xFF, 0xD9}) {
    // Two bytes of start marker, two of scan marker and a scan header of 8 bytes, its length field
    // included, put the scan data at offset 12. With two data bytes and the end marker the whole
    // is 12 + 2 + 2 = 16 bytes.
    Bytes out = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
    return test::concat(test::concat(out, scan), tail);
}

// Megabytes of entropy-coded data as a camera writes it: every 0xFF stuffed with a zero,
// now and then a restart marker.
Bytes longScan() {
    Bytes scan;
    // The fixed seed and the unsigned arithmetic, which wraps at 32 bits, give the same bytes on
    // each call. The table of cases below relies on that when it calls longScan a second time for
    // the expected size.
    for (std::uint32_t i = 0, x = 1; scan.size() < (1u << 20); ++i) {
        x = x * 1103515245 + 12345;
        scan.push_back(static_cast<std::uint8_t>(x >> 16));
        if (scan.back() == 0xFF) scan.push_back(0x00);
        // One marker follows every 4096 generated values, numbered in turn: i = 4095 gives 0xD0, i
        // = 8191 gives 0xD1, and after 0xD7 it starts again at 0xD0. It comes after the stuffing,
        // so it never splits a 0xFF from its zero.
        if (i % 4096 == 4095) scan.insert(scan.end(), {0xFF, std::uint8_t(0xD0 + i / 4096 % 8)});
    }
    return scan;
}

TEST(Jpeg, TheEndMarkerIsTheFirstMarkerAfterTheScans) {
    // A table segment of length 3, which with its marker takes 5 bytes. The case using it ends at
    // 12 + 1 + 5 + 11 + 2 = 31.
    const Bytes dht = {0xFF, 0xC4, 0x00, 0x03, 0x00};
    const Bytes secondScan = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x44};
    const Bytes sound = test::wave();
    struct Case {
        const char* what;
        Bytes data;
        // The offset just past the end marker, so anything appended to the JPEG begins there.
        std::optional<std::size_t> end;  // none: not a whole JPEG
    } cases[] = {
        {"plain data", withScan({0x12, 0x34}), 16},
        {"stuffed bytes", withScan({0xFF, 0x00, 0x12, 0xFF, 0x00}), 19},
        {"restart markers", withScan({0xFF, 0xD0, 0x12, 0xFF, 0xD7}), 19},
        {"fill bytes before the end", withScan({0x12}, {0xFF, 0xFF, 0xFF, 0xD9}), 17},
        {"a stuffed byte, then fill bytes", withScan({0xFF, 0x00, 0xFF}, {0xFF, 0xD9}), 17},
        {"an empty scan", withScan({}), 14},
        {"a second scan after a table", withScan(test::concat(test::concat({0x12}, dht), secondScan)), 31},
        {"a sound part after the end", test::concat(withScan({0x12}), sound), 15},
        {"megabytes of data", withScan(longScan()), longScan().size() + 14},
        {"cut inside the data", withScan({0x12, 0xFF, 0x00}, {}), std::nullopt},
        {"cut after a lone 0xFF", withScan({0x12}, {0xFF}), std::nullopt},
        {"cut after a restart marker", withScan({0x12, 0xFF, 0xD3}, {}), std::nullopt},
        {"a start marker inside the data", withScan({0x12, 0xFF, 0xD8, 0x00}), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jpegEnd(c.data), c.end) << c.what;
    }
}

// Structures that lie: IFD pointers that loop back or point past the end, an IFD larger than
// the budget, markers and segments that a walk must not follow far. Each reading ends with the
// date an honest reading reaches, or none.
TEST_P(ByteOrders, LyingStructuresGiveTheDateWithinReachOrNone) {
    const bool be = GetParam();
    const ByteOrder order = be ? kBigEndian : kLittleEndian;
    const Bytes tiff = test::tiffBlock(be, {{tag::DateTime, kModified}}, {{tag::DateTimeOriginal, kOriginal}});
    // The last 8 skips the tag, type and count of the second entry, which gives 30. The check
    // below reads the tag at 22, so a changed layout stops the test before the wrong bytes are
    // patched.
    constexpr std::size_t kExifPointer = 8 + 2 + 12 + 8;  // IFD0 at 8: DateTime, then the pointer's value
    ASSERT_EQ(order.get16(tiff, kExifPointer - 8), tag::ExifIfd);
    // Takes the bytes by value, so each case patches its own copy and tiff stays intact.
    const auto patched32 = [&](Bytes bytes, std::size_t at, std::uint32_t value) {
        order.put32(bytes, at, value);
        return bytes;
    };
    Bytes hugeIfd = tiff;
    order.put16(hugeIfd, 8, 6000);
    // The data grows to 72014 bytes, enough to hold all 6000 claimed entries. The IFD is thus
    // refused for its size and not because the data ends early.
    hugeIfd.resize(8 + 2 + 6000 * 12 + 4, 0);
    const auto afterStart = [](Bytes jpeg, const Bytes& inserted) {
        jpeg.insert(jpeg.begin() + 2, inserted.begin(), inserted.end());
        return jpeg;
    };
    Bytes junkSegments, restarts;
    for (int i = 0; i < 50; ++i) {
        // The length counts its own two bytes, hence the 998 bytes of filling below.
        const Bytes segment = {0xFF, 0xE2, 0x03, 0xE8};  // APP2 of 1000 bytes
        junkSegments.insert(junkSegments.end(), segment.begin(), segment.end());
        junkSegments.insert(junkSegments.end(), 998, 0xAA);
    }
    // These take 10000 bytes, far fewer than the 50100 of the junk segments, yet only these hide
    // the date: it is the number of markers that runs out, not the distance.
    for (int i = 0; i < 5000; ++i) restarts.insert(restarts.end(), {0xFF, 0xD0});

    struct Case {
        const char* what;
        Bytes data;
        std::string date;  // empty: none
    };
    // In the first case the Exif pointer leads to IFD0 again, which holds no DateTimeOriginal, so
    // DateTime is the answer. A lost Exif IFD costs only the original date, while a lost IFD0
    // costs both.
    const Case cases[] = {
        {"an Exif pointer back to IFD0", patched32(tiff, kExifPointer, 8), kModified},
        {"an Exif pointer past the end", patched32(tiff, kExifPointer, 0xFFFFFF00), kModified},
        {"IFD0 past the end", patched32(tiff, 4, 0xFFFFFFF0), ""},
        {"IFD0 beyond the budget", hugeIfd, ""},
        {"junk segments before the EXIF block", afterStart(test::jpeg(tiff), junkSegments), kOriginal},
        {"more markers than the budget before the EXIF block", afterStart(test::jpeg(tiff), restarts), ""},
        {"a segment longer than the file", afterStart(test::jpeg(tiff), {0xFF, 0xE2, 0xFF, 0xFF}), ""},
    };
    for (const Case& c : cases) {
        const std::optional<XifDateTime> date = mediaDate(c.data);
        EXPECT_EQ(date ? dateText(*date) : "", c.date) << c.what;
    }
}

// A TIFF that keeps its IFDs after its image data is read there, and nowhere else.
TEST_P(ByteOrders, ATiffIsReadAtItsIfdsAlone) {
    const Bytes tiff = test::tiffBlock(GetParam(), {{tag::Make, "Vexlo"}, {tag::DateTime, kModified}},
                                       {{tag::DateTimeOriginal, kOriginal}}, {}, 8 << 20);
    const ReadAt whole = spanReader(tiff);
    std::uint64_t asked = 0;
    // The wrapper adds up the bytes requested before passing each read on. The limit of 1024 below
    // would be broken by any reading through the 8 MiB of image data.
    const auto tags = readTiffTags(tiff.size(), [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        asked += out.size();
        return whole(offset, out);
    });
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->make, "Vexlo");
    ASSERT_TRUE(tags->date());
    EXPECT_EQ(dateText(*tags->date()), kOriginal);
    EXPECT_LT(asked, 1024u);
}

INSTANTIATE_TEST_SUITE_P(Exif, ByteOrders, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BigEndian" : "LittleEndian"; });

TEST(Exif, ImageWithoutExifHasNoDateAndGetsOneAfterItsJfifSegment) {
    Bytes data = test::jpeg({}, true);
    EXPECT_FALSE(mediaDate(data));
    ASSERT_TRUE(setMediaDate(data, kNewDate));
    EXPECT_EQ(dateText(*mediaDate(data)), dateText(kNewDate));
    // Offset 20 is the 2 bytes of start marker plus the 18 of APP0. The new EXIF segment, APP1,
    // has to begin exactly there.
    EXPECT_EQ(data[20], 0xFF);  // JFIF APP0 (18 bytes after the start marker) comes first
    EXPECT_EQ(data[21], 0xE1);
}

TEST(Exif, PlaceholderDateCountsAsNoDateAndIsReplacedInPlace) {
    // The zero date fills the same 19 characters as a real one, so replacing it leaves the size
    // alone.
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
    // Skips the start marker (2), then the APP1 marker, length and Exif signature (10), then the
    // first half of the TIFF header (4). In little-endian order this is the offset's low byte, so
    // 8 becomes 240.
    badIfdOffset[2 + 10 + 4] = 0xF0;  // IFD0 offset of the TIFF header far outside the block
    Bytes segmentOverrun = good;
    // This is the high byte of the length, which becomes at least 0xFF00, or 65280.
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
    // The TIFF has no date yet, so one must be added although the sound follows directly behind.
    Bytes data = test::concat(test::tiffBlock(true, {{tag::Make, "Vexlo"}}, {}), sound);
    ASSERT_TRUE(setMediaDate(data, kNewDate));
    MediaParts parts = splitMedia(data);
    EXPECT_EQ(parts.form, MediaForm::Tiff);
    EXPECT_EQ(Bytes(parts.sound.begin(), parts.sound.end()), sound);
    EXPECT_EQ(dateText(*mediaDate(data)), dateText(kNewDate));
}

// A JPEG's layout read from its ends is the one the whole data gives, or none where the ends
// cannot tell it.
TEST(Media, TheEndsOfAJpegTellItsLayoutOrNothing) {
    Bytes image = test::jpeg(test::tiffBlock(false, {}, {{tag::DateTimeOriginal, kOriginal}}));
    // The filling makes the file larger than two windows of 1024 bytes, so head and tail leave a
    // gap that the function never sees. It goes in before the two bytes of the end marker.
    image.insert(image.end() - 2, 6000, 0x11);  // image data between the ends
    Bytes padded = test::concat(image, test::wave());
    padded.push_back(0);  // the pad byte after a WAVE of odd length
    Bytes cut(image.begin(), image.end() - 2);
    Bytes longSound = test::wave();
    // With 5000 bytes added, the start of the WAVE lies outside the last 1024 bytes, so the tail
    // alone cannot show where the sound begins.
    longSound.insert(longSound.end(), 5000, 0x22);  // past the tail; its size field is now short
    struct Case {
        const char* what;
        Bytes data;
        std::size_t window;
        // Whether the ends are enough to give a layout at all.
        bool told;
    };
    const Case cases[] = {
        {"plain", image, 1024, true},
        {"with sound", test::concat(image, test::wave()), 1024, true},
        {"sound and pad byte", padded, 1024, true},
        {"no end marker", cut, 1024, false},
        {"sound not after an end marker", test::concat(cut, test::wave()), 1024, false},
        {"header beyond the head", image, 16, false},
        {"sound beyond the tail", test::concat(image, longSound), 1024, false},
    };
    for (const Case& c : cases) {
        const std::span<const std::uint8_t> data(c.data);
        const auto told = jpegLayoutFromEnds(data.first(c.window), data.last(c.window), data.size());
        ASSERT_EQ(told.has_value(), c.told) << c.what;
        if (!told) continue;
        // The layout from the whole data is the reference; the ends may decline to answer but must
        // not differ from it.
        const MediaLayout whole = mediaLayout(data);
        EXPECT_EQ(told->form, whole.form) << c.what;
        EXPECT_EQ(told->size, whole.size) << c.what;
        EXPECT_EQ(told->soundAt, whole.soundAt) << c.what;
    }
}

}  // namespace
}  // namespace camlink
