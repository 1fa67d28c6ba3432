// The libgphoto2 link on libgphoto2's directory driver, side by side with the card folder link
// on the same folder.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>

#include "camlink/CameraFolder.h"
#include "camlink/CameraPresence.h"
#include "camlink/CardCamLink.h"
#include "camlink/Dates.h"
#include "camlink/Tiff.h"
#include "camlink/gphoto2/GphotoCamLink.h"
#include "camlink/gphoto2/SystemCamLink.h"
#include "camlink/tests/TestFiles.h"

namespace camlink::gphoto2 {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedEnv;
using platform::testing::ScratchFolder;
using test::Bytes;

// An empty make or model leaves its tag out of IFD0, so the image then names no camera.
Bytes imageWithDate(const std::string& date, const std::string& make = "", const std::string& model = "") {
    std::vector<test::AsciiTag> ifd0;
    if (!make.empty()) ifd0.push_back({tag::Make, make});
    if (!model.empty()) ifd0.push_back({tag::Model, model});
    return test::jpeg(test::tiffBlock(false, ifd0, {{tag::DateTimeOriginal, date}}));
}

std::string readAll(const std::string& path) {
    Bytes bytes = test::readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Opens and closes a link on a handle, as the engines do.
struct Session {
    // Held by reference: the link must be declared before the session, so that it still exists
    // when the session closes the handle.
    ICamLink& link;
    CamHandle handle = kNoHandle;
    CamResult opened = 0;

    // Checks nothing itself: the code stays in opened, so tests can also open cameras that must be
    // refused.
    explicit Session(ICamLink& camera) : link(camera) {
        std::uint16_t port = 1, fixed[2] = {7, 1};
        std::uint32_t kind = *openKindWord(10), zero1 = 0, zero2 = 0;
        opened = link.DcxtpOpenCommPort(&handle, &port, fixed, &kind, &zero1, &zero2);
    }
    ~Session() {
        if (handle != kNoHandle) link.DcxtpCloseCommPort(handle);
    }
    std::uint32_t total() {
        std::uint32_t count = 0;
        EXPECT_EQ(link.DcxtpGetTotalFile(handle, &count), code::Ok);
        return count;
    }
    std::string cameraId() {
        char id[kIdSize] = {};
        EXPECT_EQ(link.DcxtpGetCameraID(handle, id), code::Ok);
        return id;
    }
    // Returns the code as a signed number, so a refusal reads as -765. The descriptor is cleared
    // first without freeing: the caller must take or free desc.data before it is used again.
    std::int16_t receive(std::uint16_t n, const std::string& temp, DscFileDesc& desc) {
        desc = {};
        desc.fileNumber = n;
        return signedCodeOf(link.DcxtpReceiveDscFile(handle, &desc, 0, 0, temp.c_str()));
    }
    // The bytes stay owned by data, which frees them after SendFile has returned; path is a copy
    // because the descriptor wants a writable name.
    std::int16_t send(const char* cameraPath, const std::string& text) {
        MemPtr data(memAllocCopy(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
        std::string path = cameraPath;
        DscFileDesc desc;
        desc.name = path.data();
        desc.data = data.get();
        desc.size = static_cast<std::uint32_t>(text.size());
        desc.makeFile = 1;
        return signedCodeOf(link.SendFile(handle, &desc, 0, 0));
    }
};

// A card folder with six files to offer, served by libgphoto2's directory driver through port().
// Folder by folder and by name they are 1 VIMG0001.JPG, 2 VIMG0001.WAV, 3 VIMG0002.TIF, 4
// VIMG0005.JPG, 5 VMOV0004.AVI and 6 VIMG0003.JPG; the tests rely on these numbers.
class GphotoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // libgphoto2 gets its directory driver only: no USB probing in tests.
        fs::create_directories(drivers.path() + "/only-disk");
        // IOLIBS names this folder, so libgphoto2 finds this one port driver when it looks for
        // them.
        fs::create_symlink(GPHOTO2_DISK_DRIVER, drivers.path() + "/only-disk/disk.so");
        test::writeFile(root + "/DCIM/101VEXLO/VIMG0003.JPG", imageWithDate("2023:03:03 10:00:00"));
        test::writeFile(root + "/DCIM/100VEXLO/VIMG0002.TIF",
                        test::tiffBlock(true, {}, {{tag::DateTimeOriginal, "2023:02:02 10:00:00"}}));
        test::writeFile(root + "/DCIM/100VEXLO/VIMG0001.JPG",
                        imageWithDate("2023:01:01 10:00:00", "Vexlo", "Vexlo Pinova X10"));
        test::writeFile(root + "/DCIM/100VEXLO/VIMG0001.WAV", test::wave("2023:01:01 10:00:01"));
        test::writeFile(root + "/DCIM/100VEXLO/VMOV0004.AVI", test::avi("2023:04:04 10:00:00"));
        test::writeFile(root + "/DCIM/100VEXLO/VIMG0005.JPG",
                        test::concat(imageWithDate("2023:05:05 10:00:00"), test::wave()));
        // Neither this hidden file nor the README.TXT outside a sub-folder may be counted.
        test::writeFile(root + "/DCIM/100VEXLO/.hidden", {1});
        test::writeFile(root + "/DCIM/README.TXT", {1});
    }

    std::string port() const { return "disk:" + root; }
    std::string temp(const char* name) const {
        fs::create_directories(work.path() + "/" + name);
        return work.path() + "/" + name;
    }

    ScratchFolder rootFolder, work, drivers;
    // Read from rootFolder, as ioDrivers is from drivers, so the folders must stay declared above
    // them.
    const std::string root = rootFolder.path();
    // Unset for each test, so a camera named in the caller's environment cannot be opened instead.
    ScopedEnv camera{"VEXLO_CAMERA", std::nullopt};
    ScopedEnv ioDrivers{"IOLIBS", drivers.path() + "/only-disk"};
};

// Receives each file through both links and compares name, size, kind, form and bytes, so the card
// folder link serves as the expected result.
TEST_F(GphotoTest, OffersWhatTheCardFolderOffersFileForFile) {
    CardCamLink cardLink({.sources = {}, .folder = root, .skipped = {}});
    GphotoCamLink gphotoLink({.port = port()});
    Session card(cardLink), camera(gphotoLink);
    ASSERT_EQ(card.opened, code::Ok);
    ASSERT_EQ(camera.opened, code::Ok);
    ASSERT_EQ(camera.total(), card.total());
    ASSERT_EQ(camera.total(), 6u);
    const std::string cardTemp = temp("card"), cameraTemp = temp("camera");
    for (std::uint16_t n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        char cardName[kCameraNameSize], cameraName[kCameraNameSize];
        ASSERT_EQ(cardLink.DcxtpGetFileName(card.handle, n, cardName), code::Ok);
        ASSERT_EQ(gphotoLink.DcxtpGetFileName(camera.handle, n, cameraName), code::Ok);
        EXPECT_STREQ(cameraName, cardName);
        std::uint64_t cardSize = 0, cameraSize = 0;
        ASSERT_EQ(gphotoLink.DcxtpGetFileSize(camera.handle, n, &cameraSize), code::Ok);
        ASSERT_EQ(cardLink.DcxtpGetFileSize(card.handle, n, &cardSize), code::Ok);
        EXPECT_EQ(cameraSize, cardSize);

        DscFileDesc fromCard, fromCamera;
        ASSERT_EQ(card.receive(n, cardTemp, fromCard), 0);
        ASSERT_EQ(camera.receive(n, cameraTemp, fromCamera), 0);
        // Takes over both blocks, so they are freed at the end of each round, also when an ASSERT
        // leaves early.
        MemPtr cardData(fromCard.data), cameraData(fromCamera.data);
        EXPECT_STREQ(fromCamera.name, fromCard.name);
        EXPECT_EQ(fromCamera.kind, fromCard.kind);
        EXPECT_EQ(fromCamera.makeFile, fromCard.makeFile);
        EXPECT_EQ(fromCamera.size, cameraSize);
        // A made file carries no data in the descriptor; its bytes are in the temporary folder
        // under the offered name.
        if (fromCard.makeFile) {
            EXPECT_EQ(fromCamera.data, nullptr);
            EXPECT_EQ(readAll(cameraTemp + "/" + fromCamera.name), readAll(cardTemp + "/" + fromCard.name));
        } else {
            // Equal sizes must be certain first, since std::equal reads as many bytes of the
            // second block as the first one has.
            ASSERT_EQ(memSize(cameraData.get()), memSize(cardData.get()));
            EXPECT_TRUE(std::equal(memView(cameraData.get()).begin(), memView(cameraData.get()).end(),
                                   memView(cardData.get()).begin()));
        }
    }
    // Only the made files are in the temporary folder: nothing of the transfer is left beside them.
    std::vector<std::string> made = platform::testing::namesIn(cameraTemp);
    EXPECT_EQ(made, (std::vector<std::string>{"VIMG0001.WAV", "VMOV0004.AVI"}));
    DscFileDesc beyond;
    EXPECT_EQ(codeOf(camera.receive(7, cameraTemp, beyond)), code::NoSuchFile);
}

TEST_F(GphotoTest, DatesComeFromTheObjectAndRepeatSuppressionRefusesWhatIsNotNewer) {
    // The object's time wins over the date inside the file.
    std::tm tm{};
    // 24 June 1999, 18:00 local time: years count from 1900 and months from 0. With tm_isdst at -1
    // mktime works out daylight saving itself, so the hour read back below is 18 again.
    tm.tm_year = 99, tm.tm_mon = 5, tm.tm_mday = 24, tm.tm_hour = 18, tm.tm_isdst = -1;
    struct utimbuf times{};
    times.actime = times.modtime = std::mktime(&tm);
    ASSERT_EQ(::utime((root + "/DCIM/100VEXLO/VIMG0001.JPG").c_str(), &times), 0);
    GphotoCamLink link({.port = port()});
    Session camera(link);
    ASSERT_EQ(camera.opened, code::Ok);
    CalendarTime date;
    ASSERT_EQ(link.DcxtpGetFileDate(camera.handle, 1, &date), code::Ok);
    EXPECT_EQ(date.yearsSince1900, 99);
    EXPECT_EQ(date.month, 5);
    EXPECT_EQ(date.hour, 18);

    ComparingDate newest;
    ASSERT_EQ(link.DcxtpGetComparingDate(camera.handle, &newest), code::Ok);
    // Lies between the 1999 time given to file 1 and the time of the other files, which were
    // written just now.
    ComparingDate justBefore = toComparingDate({2000, 1, 1, 0, 0, 0});
    const std::string folder = temp("t");
    DscFileDesc desc;
    // Nothing on the card is newer than this date, so it would refuse all six files if the mode
    // were on.
    ASSERT_EQ(link.DcxtpSetComparingDate(camera.handle, &newest), code::Ok);
    EXPECT_EQ(camera.receive(1, folder, desc), 0);  // the mode is off at open
    memFree(desc.data);
    ASSERT_EQ(link.DcxtpSetOverlapTransferMode(camera.handle, 1), code::Ok);
    // All six are refused now, the newest too, because a date equal to the comparing date is not
    // newer.
    for (std::uint16_t n = 1; n <= 6; ++n) EXPECT_EQ(camera.receive(n, folder, desc), -765) << n;
    ASSERT_EQ(link.DcxtpSetComparingDate(camera.handle, &justBefore), code::Ok);
    EXPECT_EQ(camera.receive(1, folder, desc), -765);  // 1999
    EXPECT_EQ(camera.receive(2, folder, desc), 0);     // today's file time
    // The one name is the sound file just received: file 1 came into memory, and the refused files
    // left nothing.
    EXPECT_TRUE(platform::testing::namesIn(folder).size() == 1u);
}

// Renaming the folder stands for pulling the card while the connection is open.
TEST_F(GphotoTest, APulledCardAnswersLinkLostAndLeavesNothingBehind) {
    GphotoCamLink link({.port = port()});
    Session camera(link);
    ASSERT_EQ(camera.opened, code::Ok);
    const std::string folder = temp("t");
    DscFileDesc desc;
    ASSERT_EQ(camera.receive(1, folder, desc), 0);
    memFree(desc.data);
    fs::rename(root, root + "-pulled");
    EXPECT_EQ(codeOf(camera.receive(2, folder, desc)), code::LinkLost);
    // File 1 was received a moment ago, yet it is lost like one not asked for before.
    EXPECT_EQ(codeOf(camera.receive(1, folder, desc)), code::LinkLost);
    EXPECT_EQ(desc.data, nullptr);
    std::uint32_t total = 0;
    EXPECT_EQ(codeOf(link.DcxtpGetTotalFile(camera.handle, &total)), code::LinkLost);
    // Put back, the card stays lost for this connection, as an unplugged camera does.
    fs::rename(root + "-pulled", root);
    EXPECT_EQ(codeOf(link.DcxtpGetTotalFile(camera.handle, &total)), code::LinkLost);
    EXPECT_TRUE(platform::testing::namesIn(folder).empty());
}

// Files that vanish after the open fail one by one with code::FileUnreadable, and the connection
// stays usable, unlike after a pulled card.
TEST_F(GphotoTest, ATransferThatBreaksLeavesNothingBehind) {
    GphotoCamLink link({.port = port()});
    Session camera(link);
    ASSERT_EQ(camera.opened, code::Ok);
    // Listed as files, gone by the time they are received.
    for (const char* name : {"VIMG0001.JPG", "VIMG0001.WAV"}) {
        fs::remove(root + "/DCIM/100VEXLO/" + name);
    }
    const std::string folder = temp("t");
    // Counted before the failures, so a block left behind by one of them shows.
    const std::size_t blocks = memBlocksInUse();
    // File 1 would come into memory and file 2 as a made file, so both ways of receiving are
    // broken off.
    for (std::uint16_t n : {1, 2}) {
        DscFileDesc desc;
        EXPECT_EQ(codeOf(camera.receive(n, folder, desc)), code::FileUnreadable) << n;
        EXPECT_EQ(desc.data, nullptr);
    }
    EXPECT_EQ(memBlocksInUse(), blocks);
    EXPECT_TRUE(platform::testing::namesIn(folder).empty());
    DscFileDesc still;
    EXPECT_EQ(camera.receive(3, folder, still), 0);  // the camera is still there
    memFree(still.data);
}

TEST_F(GphotoTest, SendFileStoresAndReplacesTheFileOnTheCamera) {
    GphotoCamLink link({.port = port()});
    Session camera(link);
    ASSERT_EQ(camera.opened, code::Ok);
    // The card has no /IROM folder yet, so the first send has to make the folders as well.
    EXPECT_EQ(camera.send("/IROM/SYSTEM/SYSTEM.PRM", "first"), 0);
    EXPECT_EQ(readAll(root + "/IROM/SYSTEM/SYSTEM.PRM"), "first");
    EXPECT_EQ(camera.send("/IROM/SYSTEM/SYSTEM.PRM", "second"), 0);
    EXPECT_EQ(readAll(root + "/IROM/SYSTEM/SYSTEM.PRM"), "second");
    EXPECT_EQ(codeOf(camera.send("/IROM/../../x", "out")), code::BadArgument);
    EXPECT_EQ(codeOf(camera.send("", "none")), code::BadArgument);
}

TEST_F(GphotoTest, IdsSharedOpensAndMissingCameras) {
    GphotoCamLink link({.port = port()});
    {
        // Both sessions use one link: the second open answers code::OpenShared, and the block
        // closes both before the other links are tried.
        Session camera(link), second(link);
        ASSERT_EQ(camera.opened, code::Ok);
        EXPECT_EQ(second.opened, code::OpenShared);
        // The model name is cut to 17 bytes.
        EXPECT_EQ(camera.cameraId(), "Mass Storage Came");
        char cardId[kIdSize];
        ASSERT_EQ(link.DcxtpGetCardID(camera.handle, cardId), code::Ok);
        EXPECT_EQ(std::string(cardId), volumeCardId(root, {}));  // as the card folder link names it
    }
    GphotoCamLink missing({.port = "disk:" + root + "/nothing-here"});
    Session none(missing);
    EXPECT_EQ(none.opened, code::NoCamera);
    EXPECT_EQ(none.handle, kNoHandle);
    GphotoCamLink firstUsbCamera;  // there is no USB port driver here
    Session noUsb(firstUsbCamera);
    EXPECT_EQ(noUsb.opened, code::NoCamera);
    EXPECT_EQ(noUsb.handle, kNoHandle);
}

TEST_F(GphotoTest, TheSystemLinkTakesANamedCameraThenTheCardFolderThenUsb) {
    // An empty mount table keeps card volumes of the machine running the test out of the search.
    platform::testing::writeText(work.path() + "/mounts", "");
    CardOptions options{.sources = {.mountTable = work.path() + "/mounts"}, .folder = std::nullopt, .skipped = {}};
    struct Case {
        std::optional<std::string> camera;
        CamResult opened;
        const char* cameraId;
    } cases[] = {
        {"gphoto2:" + port(), code::Ok, "Mass Storage Came"},
        {root, code::Ok, "Vexlo Pinova X10"},  // the card folder, as before
        {std::nullopt, code::NoCamera, ""},
        {"gphoto2:disk:" + root + "/nothing-here", code::NoCamera, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera.value_or("(none)"));
        ScopedEnv named("VEXLO_CAMERA", c.camera);
        SystemCamLink link(options, {}, linkedGphotoBackend);
        Session session(link);
        EXPECT_EQ(session.opened, c.opened);
        // The presence check must agree with what an open does in the same surroundings.
        EXPECT_EQ(systemCameraPresent(options.sources, linkedGphotoBackend), c.opened == code::Ok ? kCameraPresent : kCameraAbsent);
        if (session.handle == kNoHandle) continue;
        EXPECT_EQ(session.cameraId(), c.cameraId);
        // Still six in the second case, though the first one stored a file under /IROM: files
        // outside DCIM are not offered.
        EXPECT_EQ(session.total(), 6u);
        EXPECT_EQ(session.send("/IROM/SYSTEM/SYSTEM.PRM", c.cameraId), 0);
        // Either link must store into the same folder; each case writes its own id, so a file left
        // by the case before does not pass.
        EXPECT_EQ(readAll(root + "/IROM/SYSTEM/SYSTEM.PRM"), c.cameraId);
    }
}

}  // namespace
}  // namespace camlink::gphoto2
