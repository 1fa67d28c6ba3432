// The files of today's cameras and phones: their kinds by name and first bytes, the order
// that puts sidecars after their pictures, the movie header's date, and that the EXIF library
// never writes into them.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "camlink/CameraOffer.h"
#include "camlink/Dates.h"
#include "camlink/Formats.h"
#include "camlink/IsoBoxes.h"
#include "camlink/Media.h"
#include "camlink/XifFiles.h"
#include "camlink/tests/TestFiles.h"
#include "platform/testing/TestFiles.h"

namespace camlink {
namespace {

using test::Bytes;
using test::withHead;
using namespace std::string_view_literals;

Bytes text(const char* t) { return Bytes(t, t + std::strlen(t)); }
// Seconds since 1904 of a time since 1970.
std::uint64_t since1904(std::time_t unixTime) { return std::uint64_t(unixTime) + 2082844800u; }

TEST(TodaysFiles, KindsByNameElseByFirstBytes) {
    Bytes transportStream(400, 0);
    transportStream[0] = transportStream[188] = 0x47;
    const struct {
        const char* name;
        Bytes head;
        FileKind kind;
        bool makeFile;
        bool keptAsIs;
    } cases[] = {
        {"IMG_0001.JPG", test::jpeg(), FileKind::JpegImage, false, false},
        {"IMG_0002.heic", withHead("\0\0\0\x18" "ftypheic"sv), FileKind::TiffImage, false, true},
        {"IMG_0003.DNG", test::tiffBlock(false, {}, {}), FileKind::TiffImage, false, true},
        {"IMG_0004.TIF", test::tiffBlock(false, {}, {}), FileKind::TiffImage, false, false},
        {"IMG_0005.cr3", {}, FileKind::TiffImage, false, true},
        {"VID_0006.mp4", test::isoMovie("isom", 0), FileKind::Movie, true, false},
        {"VID_0007.MTS", transportStream, FileKind::Movie, true, false},
        {"MVI_0008.AVI", test::avi(), FileKind::Movie, true, false},
        {"IMG_0002.AAE", text("<?xml"), FileKind::Other, false, false},
        // Names that tell nothing: the first bytes do.
        {"PICT0009.BIN", withHead("\x89PNG\r\n\x1A\n"sv), FileKind::TiffImage, false, true},
        {"PICT0010.BIN", withHead("RIFF\0\0\0\0WEBPVP8 "sv), FileKind::TiffImage, false, true},
        {"PICT0011.BIN", test::tiffBlock(true, {}, {}), FileKind::TiffImage, false, true},
        {"CLIP0012.BIN", test::isoMovie(nullptr, 0), FileKind::Movie, true, false},
        {"CLIP0013.BIN", transportStream, FileKind::Movie, true, false},
        {"SND_0014.BIN", test::wave(), FileKind::Sound, true, false},
        {"NOTE0015.TXT", text("hello"), FileKind::Other, false, false},
    };
    for (const auto& c : cases) {
        NameKind kind = kindOfName(c.name);
        if (!kind.known) kind = kindOfContent(c.head);
        EXPECT_EQ(kind.kind, c.kind) << c.name;
        EXPECT_EQ(kind.makeFile, c.makeFile) << c.name;
        EXPECT_EQ(kind.keptAsIs, c.keptAsIs) << c.name;
    }
}

TEST(TodaysFiles, SidecarsFollowTheirPictureAndTakeNoOtherPlace) {
    const std::vector<std::string> names = {"IMG_0002.AAE", "IMG_0002.HEIC", "IMG_0003.JPG", "IMG_0003.WAV",
                                            "IMG_0003.xmp", "ORPHAN.XMP",    "IMG_0001.DNG", "MVI_0004.THM",
                                            "MVI_0004.MP4"};
    std::vector<std::string> offered;
    for (std::size_t i : offerOrder(names)) offered.push_back(names[i]);
    EXPECT_EQ(offered, (std::vector<std::string>{"IMG_0001.DNG", "IMG_0002.HEIC", "IMG_0002.AAE", "IMG_0003.JPG",
                                                 "IMG_0003.WAV", "IMG_0003.xmp", "MVI_0004.MP4", "MVI_0004.THM",
                                                 "ORPHAN.XMP"}));
    EXPECT_EQ(sidecarOwner(offered, 2), 1u);
    EXPECT_EQ(sidecarOwner(offered, 5), 4u);  // the last file of its base name
    EXPECT_EQ(sidecarOwner(offered, 8), std::nullopt);
    EXPECT_EQ(sidecarOwner(offered, 1), std::nullopt);
}

// Local clock readings in winter and in summer time, where a conversion that took the
// daylight flag as known would be an hour off.
TEST(TodaysFiles, LocalClockReadingsAndFileTimesConvertBothWays) {
    const struct {
        XifDateTime local;
        std::time_t time;
    } cases[] = {
        {{2024, 1, 15, 12, 0, 0}, 1705316400},   // 11:00 UTC
        {{2024, 6, 1, 14, 0, 0}, 1717243200},    // 12:00 UTC
        {{2024, 12, 31, 23, 59, 59}, 1735685999},  // 22:59:59 UTC
    };
    {
        platform::testing::ScopedEnv zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        ::tzset();
        for (const auto& c : cases) {
            SCOPED_TRACE(dateText(c.local));
            EXPECT_EQ(toFileTime(c.local), c.time);
            EXPECT_EQ(fromFileTime(c.time), c.local);
        }
    }
    ::tzset();  // the zone of the test process again
}

TEST(TodaysFiles, MovieHeaderDatesInLocalTime) {
    const std::time_t shot = 1717243200;  // 2024-06-01 12:00:00 UTC
    const XifDateTime local = fromFileTime(shot);
    Bytes cut = test::isoMovie("isom", since1904(shot));
    cut.resize(40);
    Bytes big = test::isoMovie("isom", 0);
    big[3] = 1;  // a 64-bit box size follows: the file type box cannot be read that way
    const struct {
        const char* what;
        Bytes movie;
        std::optional<XifDateTime> date;
    } cases[] = {
        {"MP4, version 0", test::isoMovie("isom", since1904(shot)), local},
        {"MOV, version 1", test::isoMovie("qt  ", since1904(shot), 1), local},
        {"QuickTime without a file type", test::isoMovie(nullptr, since1904(shot)), local},
        {"no time set", test::isoMovie("isom", 0), std::nullopt},
        {"cut in its header", cut, std::nullopt},
        {"a box that overstates its size", big, std::nullopt},
        {"no boxes", text("not a movie at all"), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(readIsoMovieDate(c.movie), c.date) << c.what;

    // Boxes without end: the reader gives up after a bounded number of them.
    Bytes endless;
    for (int i = 0; i < 100000; ++i) endless.insert(endless.end(), {0, 0, 0, 8, 'f', 'r', 'e', 'e'});
    EXPECT_EQ(readIsoMovieDate(endless), std::nullopt);
}

class KeptFiles : public ::testing::Test {
protected:
    platform::testing::ScratchFolder scratch;
    XifFiles xif;
};

TEST_F(KeptFiles, AreNeverWrittenToAndNotTakenApart) {
    const XifDateTime date{2024, 6, 1, 12, 0, 0};
    // A DNG is a TIFF structure: only the link's mark keeps it from being dated like a TIFF.
    const Bytes dng = test::tiffBlock(false, {{0x010F, "Vexlo"}}, {});
    MemHandle block = memAllocCopy(dng);
    memKeepAsIs(block);
    std::uint32_t size = static_cast<std::uint32_t>(dng.size());
    EXPECT_EQ(xif.SetXIFDateTimeMem(&block, &size, &date), xif::BadData);
    char image[kPathBufferSize], sound[kPathBufferSize];
    EXPECT_EQ(xif.ExtractXIFFromMem(block, size, scratch.path().c_str(), image, sound), xif::NotOurImage);
    EXPECT_EQ(Bytes(memView(block).begin(), memView(block).end()), dng);
    memFree(block);

    // A movie on disk: dated from its header, never rewritten.
    const std::string movie = scratch.path() + "/VID_0001.MP4";
    const Bytes mp4 = test::isoMovie("isom", 0);
    test::writeFile(movie, mp4);
    XifDateTime found{};
    EXPECT_EQ(xif.GetXIFDateTimeFile(movie.c_str(), &found), xif::NoDate);
    EXPECT_EQ(xif.SetXIFDateTimeFile(movie.c_str(), &date), xif::BadData);
    EXPECT_EQ(test::readFile(movie), mp4);
    test::writeFile(movie, test::isoMovie("isom", since1904(1717243200)));
    EXPECT_EQ(xif.GetXIFDateTimeFile(movie.c_str(), &found), xif::Ok);
    EXPECT_EQ(found, fromFileTime(1717243200));

    // A TIFF under its own name is still dated as the camera's TIFFs are.
    std::vector<std::uint8_t> tiff = test::tiffBlock(false, {}, {});
    EXPECT_TRUE(setMediaDate(tiff, date));
}

}  // namespace
}  // namespace camlink
