/*
 * Tests the card folder link against a card laid out in a scratch folder, with images, sounds and
 * movies built in memory. The fixture writes the card, names it in VEXLO_CAMERA and holds one link
 * and one handle, which TearDown closes if a test left it open. Files are asked for by number, and
 * the numbers follow from the sorted folders and names, so a file added to the fixture shifts
 * those used in the tests. Some tests change the card, its camera.ini or the environment between
 * calls to see what a connection keeps and what the next open finds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>

#include "camlink/ByteOrder.h"
#include "camlink/CardCamLink.h"
#include "camlink/Dates.h"
#include "camlink/Tiff.h"
#include "camlink/tests/TestFiles.h"
#include "platform/registry/Registry.h"

namespace camlink {
namespace {

using test::Bytes;

std::string imageWithDate(const std::string& date, const std::string& make = "", const std::string& model = "") {
    std::vector<test::AsciiTag> ifd0;
    if (!make.empty()) ifd0.push_back({tag::Make, make});
    if (!model.empty()) ifd0.push_back({tag::Model, model});
    Bytes b = test::jpeg(test::tiffBlock(false, ifd0, {{tag::DateTimeOriginal, date}}));
    return std::string(b.begin(), b.end());
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The image with `count` more bytes of image data before its end marker.
Bytes longer(const std::string& image, std::size_t count) {
    Bytes bytes = bytesOf(image);
    // The last two bytes are the end marker FF D9 and stay last; 0x11 cannot be taken for a
    // marker, as markers begin with 0xFF.
    bytes.insert(bytes.end() - 2, count, 0x11);
    return bytes;
}

// Offers eight files: 1 A_VERY_LONG.DAT, 2 VIMG0001.JPG, 3 VIMG0001.WAV, 4 VIMG0002.TIF, 5
// VIMG0005.JPG, 6 VMOV0004.AVI, 7 VIMG0003.JPG in 101VEXLO and 8 VIMG0006.JPG in 102VEXLO. The
// tests rely on these numbers.
class CardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("VEXLO_CAMERA");
        // Folder 100VEXLO before 101VEXLO; names in byte order inside each.
        test::writeFile(root + "/DCIM/101VEXLO/VIMG0003.JPG", bytesOf(imageWithDate("2023:03:03 10:00:00")));
        test::writeFile(root + "/DCIM/100VEXLO/VIMG0002.TIF", test::tiffBlock(true, {}, {{tag::DateTimeOriginal, "2023:02:02 10:00:00"}}));
        test::writeFile(root + "/DCIM/100VEXLO/VIMG0001.JPG", bytesOf(imageWithDate("2023:01:01 10:00:00", "Vexlo", "Vexlo Pinova X10")));
        test::writeFile(root + "/DCIM/100VEXLO/VIMG0001.WAV", test::wave("2023:01:01 10:00:01"));
        test::writeFile(root + "/DCIM/100VEXLO/VMOV0004.AVI", test::avi("2023:04:04 10:00:00"));
        // Long enough to be read from its ends only.
        test::writeFile(root + "/DCIM/100VEXLO/VIMG0005.JPG",
                        test::concat(longer(imageWithDate("2023:05:05 10:00:00"), 200000), test::wave()));
        // Read whole, and laid out from all of its bytes.
        test::writeFile(root + "/DCIM/102VEXLO/VIMG0006.JPG",
                        test::concat(longer(imageWithDate("2023:06:06 10:00:00"), 90000), test::wave()));
        // Three bytes without a date, and a name too long for the camera: it is offered as
        // A_VERY_LONG.DAT, cut before the extension.
        test::writeFile(root + "/DCIM/100VEXLO/A_VERY_LONG_NAME.DAT", {1, 2, 3});
        test::writeFile(root + "/DCIM/100VEXLO/.hidden", {1});
        test::writeFile(root + "/DCIM/README.TXT", {1});  // not in a sub-folder: not offered
        ::setenv("VEXLO_CAMERA", root.c_str(), 1);
    }
    void TearDown() override {
        // A test that closes the connection and does not open another must set handle back to
        // kNoHandle, or it is closed twice.
        if (handle != kNoHandle) link.DcxtpCloseCommPort(handle);
        ::unsetenv("VEXLO_CAMERA");
    }

    CamResult open(std::uint16_t portNumber = 1) {
        std::uint16_t fixed[2] = {7, 1};
        std::uint32_t kind = *openKindWord(10), zero1 = 0, zero2 = 0;
        port = portNumber;
        return link.DcxtpOpenCommPort(&handle, &port, fixed, &kind, &zero1, &zero2);
    }
    std::string name(std::uint16_t n) {
        char buffer[kCameraNameSize];
        EXPECT_EQ(link.DcxtpGetFileName(handle, n, buffer), code::Ok);
        return buffer;
    }

    platform::testing::ScratchFolder rootFolder, tempFolder;
    std::string root = rootFolder.path(), temp = tempFolder.path();
    // Built before SetUp sets VEXLO_CAMERA, so the link has to look for its folder at the open,
    // not in its constructor.
    CardCamLink link;
    CamHandle handle = kNoHandle;
    std::uint16_t port = 0;
};

TEST_F(CardTest, OffersTheFilesNumberedInFolderThenNameOrderWithTheirKinds) {
    ASSERT_EQ(open(), code::Ok);
    std::uint32_t total = 0;
    ASSERT_EQ(link.DcxtpGetTotalFile(handle, &total), code::Ok);
    ASSERT_EQ(total, 8u);
    struct Expect {
        const char* name;
        FileKind kind;
        std::uint16_t makeFile;
    } expected[] = {{"A_VERY_LONG.DAT", FileKind::Other, 0}, {"VIMG0001.JPG", FileKind::JpegImage, 0},
                    {"VIMG0001.WAV", FileKind::Sound, 1},    {"VIMG0002.TIF", FileKind::TiffImage, 0},
                    {"VIMG0005.JPG", FileKind::JpegWithSound, 0}, {"VMOV0004.AVI", FileKind::Movie, 1},
                    {"VIMG0003.JPG", FileKind::JpegImage, 0}, {"VIMG0006.JPG", FileKind::JpegWithSound, 0}};
    for (std::uint16_t n = 1; n <= total; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(name(n), expected[n - 1].name);
        DscFileDesc desc;
        desc.fileNumber = n;
        ASSERT_EQ(link.DcxtpReceiveDscFile(handle, &desc, 0, 0, temp.c_str()), code::Ok);
        MemPtr owned(desc.data);
        EXPECT_STREQ(desc.name, expected[n - 1].name);
        EXPECT_EQ(desc.kind, kindCode(expected[n - 1].kind));
        EXPECT_EQ(desc.makeFile, expected[n - 1].makeFile);
        std::uint64_t size = 0;
        ASSERT_EQ(link.DcxtpGetFileSize(handle, n, &size), code::Ok);
        EXPECT_EQ(desc.size, size);
        if (desc.makeFile) {
            EXPECT_EQ(desc.data, nullptr);
            EXPECT_EQ(std::filesystem::file_size(temp + "/" + desc.name), size);
        } else {
            EXPECT_EQ(memSize(desc.data), size);
            // Received from its ends: the rest is read when asked for, as the file holds it.
            EXPECT_EQ(memHead(desc.data).size() < size, std::string(desc.name) == "VIMG0005.JPG");
            // Asks for the whole block, so the part of VIMG0005.JPG that was not read yet must
            // come from the card here.
            const std::span<const std::uint8_t> bytes = memView(desc.data);
            const auto path = std::filesystem::path(root) / "DCIM" / (n == 7 ? "101VEXLO" : n == 8 ? "102VEXLO" : "100VEXLO");
            // The offered name of file 1 is cut, so the file on the card has to be named in full.
            const std::string fileName = n == 1 ? "A_VERY_LONG_NAME.DAT" : desc.name;
            EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), test::readFile(path / fileName));
        }
    }
    DscFileDesc beyond;
    beyond.fileNumber = 9;
    EXPECT_EQ(link.DcxtpReceiveDscFile(handle, &beyond, 0, 0, temp.c_str()), code::NoSuchFile);
}

// A sound part longer than the image's last 64 KiB whose samples end in the bytes of an end
// marker: only the image's own markers tell that the sound part starts after them.
TEST_F(CardTest, ASoundPartEndingLikeAnImageIsFoundInAFileReadWhole) {
    // 70000 bytes and the two of the false end marker make 70002, more than 64 KiB (65536), so the
    // image's real end lies outside the file's last 64 KiB.
    Bytes samples(70000, 0x22);
    samples.push_back(0xFF);
    samples.push_back(0xD9);
    Bytes sound = bytesOf("RIFF");
    // Counts what follows the size field: 4 for WAVE, 8 for the data chunk's header and the 70002
    // samples, 70014 in all.
    const std::uint32_t riffSize = static_cast<std::uint32_t>(4 + 8 + samples.size());
    // RIFF sizes are little-endian: 70014 is 0x1117E and goes out as 7E 11 01 00.
    for (int shift = 0; shift < 32; shift += 8) sound.push_back(static_cast<std::uint8_t>(riffSize >> shift));
    for (char c : std::string("WAVEdata")) sound.push_back(static_cast<std::uint8_t>(c));
    for (int shift = 0; shift < 32; shift += 8) sound.push_back(static_cast<std::uint8_t>(samples.size() >> shift));
    sound.insert(sound.end(), samples.begin(), samples.end());
    // Folder 103VEXLO sorts behind the fixture's folders, which makes this file number 9.
    test::writeFile(root + "/DCIM/103VEXLO/VIMG0009.JPG",
                    test::concat(longer(imageWithDate("2023:09:09 10:00:00"), 20000), sound));
    ASSERT_EQ(open(), code::Ok);
    DscFileDesc desc;
    desc.fileNumber = 9;
    ASSERT_EQ(link.DcxtpReceiveDscFile(handle, &desc, 0, 0, temp.c_str()), code::Ok);
    MemPtr owned(desc.data);
    EXPECT_STREQ(desc.name, "VIMG0009.JPG");
    EXPECT_EQ(desc.kind, kindCode(FileKind::JpegWithSound));
}

TEST_F(CardTest, FileDatesComeFromInsideTheFileElseFromItsModificationTime) {
    // Holds just three bytes, so no date can be found inside and the modification time has to
    // serve.
    std::string dat = root + "/DCIM/100VEXLO/A_VERY_LONG_NAME.DAT";
    std::tm tm{};
    // 24 June 1999, 18:00 local time; months count from 0, and -1 lets mktime decide on daylight
    // saving.
    tm.tm_year = 99, tm.tm_mon = 5, tm.tm_mday = 24, tm.tm_hour = 18, tm.tm_isdst = -1;
    struct utimbuf times{};
    times.actime = times.modtime = std::mktime(&tm);
    ::utime(dat.c_str(), &times);
    ASSERT_EQ(open(), code::Ok);
    CalendarTime date;
    ASSERT_EQ(link.DcxtpGetFileDate(handle, 2, &date), code::Ok);
    EXPECT_EQ(date.yearsSince1900, 123);
    EXPECT_EQ(date.month, 0);
    EXPECT_EQ(date.dayOfMonth, 1);
    EXPECT_EQ(date.weekday, 0);  // 2023-01-01 was a Sunday
    ASSERT_EQ(link.DcxtpGetFileDate(handle, 1, &date), code::Ok);
    EXPECT_EQ(date.yearsSince1900, 99);
    EXPECT_EQ(date.month, 5);
    EXPECT_EQ(date.hour, 18);
}

TEST_F(CardTest, RepeatSuppressionRefusesFilesNotNewerThanTheComparingDate) {
    ASSERT_EQ(open(), code::Ok);
    ComparingDate newest;
    ASSERT_EQ(link.DcxtpGetComparingDate(handle, &newest), code::Ok);
    // The number is the date written as digits, here 5 May 2023, 10:00:00. A lower bound has to
    // do, since the newest date changes with the day of the run.
    EXPECT_GE(dateNumber(newest), 20230505100000u);  // the .DAT file's modification time is today

    // Exactly the date inside file 4, so files 2, 4 and 7 show an older, an equal and a newer one.
    ComparingDate comparing = toComparingDate({2023, 2, 2, 10, 0, 0});
    ASSERT_EQ(link.DcxtpSetComparingDate(handle, &comparing), code::Ok);
    auto receive = [&](std::uint16_t n) {
        DscFileDesc desc;
        desc.fileNumber = n;
        CamResult r = link.DcxtpReceiveDscFile(handle, &desc, 0, 0, temp.c_str());
        memFree(desc.data);
        return signedCodeOf(r);
    };
    EXPECT_EQ(receive(2), 0);  // mode off: everything comes
    ASSERT_EQ(link.DcxtpSetOverlapTransferMode(handle, 1), code::Ok);
    std::uint8_t mode = 0;
    ASSERT_EQ(link.DcxtpGetOverlapTransferMode(handle, &mode), code::Ok);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(receive(2), -765);  // 2023-01-01
    EXPECT_EQ(receive(4), -765);  // equal to the comparing date
    EXPECT_EQ(receive(7), 0);     // 2023-03-03
    // The mode and the date belong to the connection.
    link.DcxtpCloseCommPort(handle);
    ASSERT_EQ(open(), code::Ok);
    // File 2 was refused before the close and comes now: the new connection starts with the mode
    // off.
    EXPECT_EQ(receive(2), 0);
}

TEST_F(CardTest, IdsComeFromCameraIniElseFromExifAndTheFolder) {
    ASSERT_EQ(open(), code::Ok);
    char cameraId[kIdSize], cardId[kIdSize];
    ASSERT_EQ(link.DcxtpGetCameraID(handle, cameraId), code::Ok);
    // From file 2, whose model already begins with the make, so the make is not put before it
    // again.
    EXPECT_STREQ(cameraId, "Vexlo Pinova X10");
    ASSERT_EQ(link.DcxtpGetCardID(handle, cardId), code::Ok);
    std::string hashed = cardId;
    // Only the length is checked, as the scratch folder differs from run to run.
    EXPECT_EQ(hashed.size(), 16u);
    link.DcxtpCloseCommPort(handle);

    // Takes effect with the next open. The long id is cut to 17 bytes, spaces counted, and blanks
    // around the equals sign do not become part of it.
    platform::testing::writeText(root + "/camera.ini", "[Camera]\nCameraID = A camera id longer than seventeen\nCardID=CARD-0001\n");
    ASSERT_EQ(open(), code::Ok);
    ASSERT_EQ(link.DcxtpGetCameraID(handle, cameraId), code::Ok);
    EXPECT_STREQ(cameraId, "A camera id longe");
    ASSERT_EQ(link.DcxtpGetCardID(handle, cardId), code::Ok);
    EXPECT_STREQ(cardId, "CARD-0001");
}

TEST_F(CardTest, TheCameraIdIsReadAtTheIfdOfATiffWhereverItLies) {
    const std::vector<test::AsciiTag> tags = {{tag::Make, "Vexlo"}, {tag::Model, "Pinova Pro"}};
    Bytes tooLong = test::tiffBlock(false, tags, {}, {}, 1 << 20);
    // IFD0 starts behind the 8-byte TIFF header and 1 MiB of filling, and its first two bytes are
    // the entry count that is overwritten here.
    kLittleEndian.put16(tooLong, (1 << 20) + 8, 6000);  // IFD0 of more entries than a walk reads
    // Room for 6000 entries of 12 bytes, 72000 in all, so the file is complete and the count alone
    // is what stops the walk.
    tooLong.resize(tooLong.size() + 6000 * 12, 0);
    // "Vexlo Camera" is the id of a card that tells none. The cut TIFF ends after 1 MiB, 8 bytes
    // short of IFD0.
    const struct {
        const char* name;
        Bytes bytes;
        const char* cameraId;
    } cases[] = {
        {"VIMG0001.TIF", test::tiffBlock(true, tags, {}), "Vexlo Pinova Pro"},
        {"VIMG0001.TIF", test::tiffBlock(true, tags, {}, {}, 1 << 20), "Vexlo Pinova Pro"},  // after its image data
        {"IMG_0001.NEF", test::tiffBlock(false, tags, {}, {}, 3 << 20), "Vexlo Camera"},  // kept as it came: no id
        {"VIMG0001.TIF", tooLong, "Vexlo Camera"},
        {"VIMG0001.TIF", Bytes(tooLong.begin(), tooLong.begin() + (1 << 20)), "Vexlo Camera"},  // cut before IFD0
        {"IMG_0001.HEIC", test::concat(test::isoMovie("heic", 0), test::tiffBlock(false, tags, {})), "Vexlo Camera"},
    };
    for (const auto& c : cases) {
        // Leaves one file on the card per round, so no other file can supply the id.
        std::filesystem::remove_all(root + "/DCIM");
        test::writeFile(root + "/DCIM/100VEXLO/" + c.name, c.bytes);
        ASSERT_EQ(open(), code::Ok);
        char cameraId[kIdSize];
        ASSERT_EQ(link.DcxtpGetCameraID(handle, cameraId), code::Ok);
        EXPECT_STREQ(cameraId, c.cameraId) << c.name << ", " << c.bytes.size() << " bytes";
        link.DcxtpCloseCommPort(handle);
        handle = kNoHandle;
    }
}

// Codes in camera.ini may be written signed or as the unsigned 16-bit number: -185 is 65351, and
// 65046 is -490. The [Codes] section speaks for calls on the connection and a [File] section for
// one file, with or without a space before its number.
TEST_F(CardTest, CameraIniInjectsCodesKindsAndForms) {
    platform::testing::writeText(root + "/camera.ini",
                    "[Codes]\nTotal=0\nCardID=-152\nSend=65039\n"
                    "[File 2]\nReceive=-185\nDate=65046\n"
                    "[File3]\nKind=4\nMakeFile=0\nDelay=1\n");
    ASSERT_EQ(open(), code::Ok);
    std::uint32_t total = 0;
    // Total=0 is a code, the one for success, not a count of files.
    EXPECT_EQ(link.DcxtpGetTotalFile(handle, &total), code::Ok);
    char id[kIdSize];
    EXPECT_EQ(signedCodeOf(link.DcxtpGetCardID(handle, id)), -152);
    CalendarTime date;
    EXPECT_EQ(codeOf(link.DcxtpGetFileDate(handle, 2, &date)), 65046);
    EXPECT_TRUE(isFileDateUnreadable(65046));
    EXPECT_EQ(link.DcxtpGetFileDate(handle, 1, &date), code::Ok);
    DscFileDesc desc;
    desc.fileNumber = 2;
    EXPECT_EQ(codeOf(link.DcxtpReceiveDscFile(handle, &desc, 0, 0, temp.c_str())), code::NotMakerFormat);
    EXPECT_EQ(desc.data, nullptr);
    DscFileDesc wav;
    wav.fileNumber = 3;
    // File 3 is the sound file, which would be made in the temporary folder; Kind and MakeFile
    // turn it into an image with sound handed over in memory.
    ASSERT_EQ(link.DcxtpReceiveDscFile(handle, &wav, 0, 0, temp.c_str()), code::Ok);
    MemPtr owned(wav.data);
    EXPECT_EQ(fileKindOf(wav.kind), FileKind::JpegWithSound);
    EXPECT_EQ(wav.makeFile, 0);
    EXPECT_NE(wav.data, nullptr);
    char path[] = "/IROM/SYSTEM/SYSTEM.PRM";
    DscFileDesc send;
    send.name = path;
    EXPECT_EQ(link.SendFile(handle, &send, 0, 0), code::CardWriteProtected);
    link.DcxtpCloseCommPort(handle);
    handle = kNoHandle;

    platform::testing::writeText(root + "/camera.ini", "[Codes]\nOpen=65426\n");
    EXPECT_EQ(open(), code::NoCamera);
    EXPECT_EQ(handle, kNoHandle);
    // An open can report a code and still give a handle: 65426 (-110) above refuses, while 65356
    // (-180) is a shared open that TearDown has to close.
    platform::testing::writeText(root + "/camera.ini", "[Codes]\nOpen=65356\n");
    EXPECT_EQ(open(), code::OpenShared);
    EXPECT_NE(handle, kNoHandle);
}

TEST_F(CardTest, SendStoresTheFileBelowTheFolderAndRefusesPathsThatLeaveIt) {
    ASSERT_EQ(open(), code::Ok);
    // The zero byte in the middle shows that desc.size, not a string end, sets how much is stored.
    Bytes prm = {'P', 'R', 'M', 0, 1, 2};
    MemPtr data(memAllocCopy(prm));
    char path[] = "/IROM/SYSTEM/SYSTEM.PRM";
    DscFileDesc desc;
    desc.name = path;
    desc.data = data.get();
    desc.size = static_cast<std::uint32_t>(prm.size());
    desc.makeFile = 1;
    ASSERT_EQ(link.SendFile(handle, &desc, 0, 0), code::Ok);
    EXPECT_EQ(test::readFile(root + "/IROM/SYSTEM/SYSTEM.PRM"), prm);
    // The first step up reaches the card's root and the second the folder around it, where
    // outside.prm would land.
    char escape[] = "/IROM/../../outside.prm";
    desc.name = escape;
    EXPECT_EQ(link.SendFile(handle, &desc, 0, 0), code::BadArgument);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root).parent_path() / "outside.prm"));
}

TEST_F(CardTest, PortsOpenTheFolderOfTheEnvironmentThenTheRegistryThenTheLanAddress) {
    ::unsetenv("VEXLO_CAMERA");
    platform::testing::ScratchFolder lanCamera;
    const std::string lanFolder = lanCamera.path();
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::create(platform::Hive::CurrentUser, "Software\\Vexlo\\CamLink\\Ports", key), platform::RegStatus::Ok);
    ASSERT_EQ(key.set("COM3", {root}), platform::RegStatus::Ok);
    ASSERT_EQ(platform::RegKey::create(platform::Hive::CurrentUser, "Software\\Vexlo\\CamLink\\Lan", key), platform::RegStatus::Ok);
    ASSERT_EQ(key.set("192.168.0.9", {lanFolder}), platform::RegStatus::Ok);
    // The test's mount table names no card volume.
    platform::testing::ScratchFolder mountsFolder;
    const std::string mounts = mountsFolder / "mountinfo";
    platform::testing::writeText(mounts, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    // No folder is set in the options, so each open has to find one for its port.
    CardCamLink isolated({.sources = {.mountTable = mounts}, .folder = std::nullopt, .skipped = {}});
    std::uint16_t fixed[2] = {7, 1};
    std::uint32_t kind = *openKindWord(10), zero1 = 0, zero2 = 0;
    // Opens, counts and closes; -1 stands for a refused open, so it cannot be mixed up with an
    // empty folder's 0.
    auto totalOn = [&](std::uint16_t p) -> long {
        CamHandle h = kNoHandle;
        if (isolated.DcxtpOpenCommPort(&h, &p, fixed, &kind, &zero1, &zero2) != code::Ok) return -1;
        std::uint32_t total = 0;
        isolated.DcxtpGetTotalFile(h, &total);
        isolated.DcxtpCloseCommPort(h);
        return total;
    };
    // The registry gives port 3 the fixture's card with its eight files, while port 4 has no entry
    // and no LAN address is set yet.
    EXPECT_EQ(totalOn(3), 8);
    EXPECT_EQ(totalOn(4), -1);
    isolated.SetCameraAddress("192.168.0.9", 0, 0);
    EXPECT_EQ(totalOn(4), 0);  // the LAN camera's folder is empty
    ::setenv("VEXLO_CAMERA", lanFolder.c_str(), 1);
    EXPECT_EQ(totalOn(3), 0);  // the environment comes first, on any port
    (void)platform::RegKey::remove(platform::Hive::CurrentUser, "Software\\Vexlo\\CamLink");
}

// Links are never followed, neither when the card is listed nor when a listed entry is swapped
// for one afterwards; each one skipped is told.
TEST_F(CardTest, LinksOnTheCardAreSkippedAndNeverFollowed) {
    platform::testing::ScratchFolder outsideFolder;
    const std::string outside = outsideFolder.path();
    // Real images outside the card, so following a link would work and show up as a further file.
    test::writeFile(outside + "/secret.jpg", bytesOf(imageWithDate("2023:07:07 10:00:00")));
    test::writeFile(outside + "/folder/VIMG0200.JPG", bytesOf(imageWithDate("2023:07:07 10:00:00")));
    std::filesystem::create_symlink(outside + "/secret.jpg", root + "/DCIM/100VEXLO/VIMG0100.JPG");
    std::filesystem::create_symlink(outside + "/folder", root + "/DCIM/101OUT");
    // A FIFO has no stored bytes to offer, and opening one to read can wait for ever for a writer.
    ASSERT_EQ(::mkfifo((root + "/DCIM/100VEXLO/PIPE.JPG").c_str(), 0600), 0);
    std::vector<std::string> skipped;
    CardCamLink told({.sources = {}, .folder = root, .skipped = [&](const std::string& path, std::string_view why) {
                          skipped.push_back(path.substr(root.size()) + ": " + std::string(why));
                      }});
    std::uint16_t fixed[2] = {7, 1};
    std::uint32_t kind = *openKindWord(10), zero1 = 0, zero2 = 0, total = 0;
    CamHandle opened = kNoHandle;
    ASSERT_EQ(told.DcxtpOpenCommPort(&opened, &port, fixed, &kind, &zero1, &zero2), code::Ok);
    ASSERT_EQ(told.DcxtpGetTotalFile(opened, &total), code::Ok);
    EXPECT_EQ(total, 8u);
    // Told in listing order; the linked folder is told as one entry, and the image behind it is
    // not listed.
    EXPECT_EQ(skipped, (std::vector<std::string>{"/DCIM/100VEXLO/PIPE.JPG: not a regular file",
                                                 "/DCIM/100VEXLO/VIMG0100.JPG: a symbolic link",
                                                 "/DCIM/101OUT: a symbolic link"}));

    // Files swapped for links to outside files after the listing: one received into memory, one
    // made as a file, and a folder on the way.
    std::filesystem::rename(root + "/DCIM/100VEXLO", root + "/moved");
    std::filesystem::create_directories(root + "/DCIM/100VEXLO");
    std::filesystem::create_symlink(outside + "/secret.jpg", root + "/DCIM/100VEXLO/VIMG0001.JPG");
    std::filesystem::create_symlink(outside + "/secret.jpg", root + "/DCIM/100VEXLO/VIMG0001.WAV");
    // The folder behind the link holds the same image under the same name, so only a check of the
    // folders on the way can refuse file 8.
    std::filesystem::copy(root + "/DCIM/102VEXLO", outside + "/copied");
    std::filesystem::remove_all(root + "/DCIM/102VEXLO");
    std::filesystem::create_symlink(outside + "/copied", root + "/DCIM/102VEXLO");
    for (std::uint16_t n : {2, 3, 8}) {
        DscFileDesc desc;
        desc.fileNumber = n;
        // The card itself is still there, hence code::FileUnreadable and not code::LinkLost.
        EXPECT_EQ(told.DcxtpReceiveDscFile(opened, &desc, 0, 0, temp.c_str()), code::FileUnreadable) << n;
        EXPECT_EQ(desc.data, nullptr);
    }
    EXPECT_TRUE(platform::testing::namesIn(temp).empty());
    told.DcxtpCloseCommPort(opened);
}

// Every call of an unplugged camera answers so, those on one file too; a file gone from a card
// that is still there is only that file's failure.
TEST_F(CardTest, AnUnpluggedCameraLosesTheLink) {
    ASSERT_EQ(open(), code::Ok);
    std::uint32_t total = 0;
    std::uint64_t size = 0;
    char name[kCameraNameSize];
    CalendarTime date;
    auto receive = [&](std::uint16_t n) {
        DscFileDesc desc;
        desc.fileNumber = n;
        const CamResult result = link.DcxtpReceiveDscFile(handle, &desc, 0, 0, temp.c_str());
        memFree(desc.data);
        return result;
    };
    // File 7 goes while the card stays: its calls fail, and file 6 still comes.
    std::filesystem::remove(root + "/DCIM/101VEXLO/VIMG0003.JPG");
    EXPECT_EQ(link.DcxtpGetFileSize(handle, 7, &size), code::FileUnreadable);
    EXPECT_EQ(receive(7), code::FileUnreadable);
    EXPECT_EQ(receive(6), code::Ok);

    std::filesystem::remove_all(root);
    EXPECT_EQ(link.DcxtpGetTotalFile(handle, &total), code::LinkLost);
    // A file that was still there, one that had gone before, and a number not offered at all: the
    // lost link must be noticed before the number is checked, or 99 would answer code::NoSuchFile.
    for (const std::uint16_t n : {6, 7, 99}) {
        EXPECT_EQ(link.DcxtpGetFileName(handle, n, name), code::LinkLost) << n;
        EXPECT_EQ(link.DcxtpGetFileSize(handle, n, &size), code::LinkLost) << n;
        EXPECT_EQ(link.DcxtpGetFileDate(handle, n, &date), code::LinkLost) << n;
        EXPECT_EQ(receive(n), code::LinkLost) << n;
    }
}

}  // namespace
}  // namespace camlink
