/*
 * Checks that the in-memory camera used by other tests answers as scripted. A test sets up ports,
 * files or queued results, opens a port through the fixture, and then makes library-style calls
 * with the handle it received. Results are compared by code, and the call log shows the arguments
 * that arrived. Received data may come as a memory block that the caller has to free, or as a file
 * in the temporary folder.
 */
#include <gtest/gtest.h>

#include "camlink/fake/FakeCamLink.h"
#include "camlink/tests/TestFiles.h"

namespace camlink::fake {
namespace {

class FakeTest : public ::testing::Test {
protected:
    CamResult open(std::uint16_t port) {
        std::uint16_t fixed[2] = {7, 1};
        std::uint32_t kind = *openKindWord(10), zero1 = 0, zero2 = 0;
        return camera.DcxtpOpenCommPort(&handle, &port, fixed, &kind, &zero1, &zero2);
    }
    FakeCamLink camera;
    CamHandle handle = kNoHandle;
};

TEST_F(FakeTest, ScriptedOpensAndTheCallLog) {
    camera.setOpenablePorts({3});
    // A queued result is used up by one call, ahead of the port check: port 3 fails the first time
    // and opens the next.
    camera.queueResults(CamOp::OpenCommPort, {camResult(code::LinkLost)});
    EXPECT_EQ(signedCodeOf(open(3)), -152);  // the queued answer first
    EXPECT_EQ(handle, kNoHandle);
    EXPECT_EQ(codeOf(open(1)), code::NoCamera);
    EXPECT_EQ(open(3), code::Ok);
    EXPECT_NE(handle, kNoHandle);
    EXPECT_EQ(camera.count(CamOp::OpenCommPort), 3);
    // Index 1 is the second call, so refused opens are logged too. 16777225 is the word that
    // openKindWord(10) points to.
    EXPECT_EQ(camera.calls()[1].text(), "DcxtpOpenCommPort(1, 7, 1, 16777225, 0, 0)");
    EXPECT_EQ(camera.DcxtpCloseCommPort(handle), code::Ok);
    std::uint32_t total = 0;
    EXPECT_EQ(codeOf(camera.DcxtpGetTotalFile(handle, &total)), code::LinkLost);  // closed handles are refused
}

TEST_F(FakeTest, ReceivesIntoMemoryOrTheTemporaryFolderAndSuppressesRepeats) {
    platform::testing::ScratchFolder tempFolder;
    const std::string temp = tempFolder.path();
    camera.addFile(FakeFile("VIMG0001.JPG", FileKind::JpegImage, {1, 2, 3}).datedAt({2024, 5, 1, 10, 0, 0}));
    camera.addFile(FakeFile("VIMG0001.WAV", FileKind::Sound, {4, 5}).madeAsFile().datedAt({2024, 5, 2, 10, 0, 0}));
    camera.addFile(FakeFile("BAD.JPG", FileKind::JpegImage).receiveAnswers(camResult(code::NotMakerFormat), true));
    ASSERT_EQ(open(1), code::Ok);
    // Blocks are counted against this baseline, so only the one added by the receive matters.
    const std::size_t blocksBefore = memBlocksInUse();
    DscFileDesc first;
    first.fileNumber = 1;
    ASSERT_EQ(camera.DcxtpReceiveDscFile(handle, &first, 0, 0, temp.c_str()), code::Ok);
    EXPECT_EQ(memBlocksInUse(), blocksBefore + 1);
    EXPECT_EQ(memSize(first.data), 3u);
    memFree(first.data);
    DscFileDesc second;
    second.fileNumber = 2;
    ASSERT_EQ(camera.DcxtpReceiveDscFile(handle, &second, 0, 0, temp.c_str()), code::Ok);
    EXPECT_EQ(second.makeFile, 1);
    EXPECT_EQ(test::readFile(temp + "/VIMG0001.WAV"), (test::Bytes{4, 5}));
    DscFileDesc bad;
    bad.fileNumber = 3;
    EXPECT_EQ(codeOf(camera.DcxtpReceiveDscFile(handle, &bad, 0, 0, temp.c_str())), code::NotMakerFormat);
    EXPECT_NE(bad.data, nullptr);  // delivered anyway: the caller must release it
    memFree(bad.data);

    // 10:00:00 on 1 May 2024, exactly the date of the first file. An equal date already counts as
    // transferred, while the second file, a day newer, is still delivered.
    ComparingDate comparing{0, 0, 10, 1, 5, 2024, {0, 0, 0}};
    camera.DcxtpSetOverlapTransferMode(handle, 1);
    camera.DcxtpSetComparingDate(handle, &comparing);
    DscFileDesc again;
    again.fileNumber = 1;
    EXPECT_EQ(codeOf(camera.DcxtpReceiveDscFile(handle, &again, 0, 0, temp.c_str())), code::AlreadyTransferred);
    again.fileNumber = 2;
    EXPECT_EQ(camera.DcxtpReceiveDscFile(handle, &again, 0, 0, temp.c_str()), code::Ok);
    ComparingDate newest;
    ASSERT_EQ(camera.DcxtpGetComparingDate(handle, &newest), code::Ok);
    // The date has moved from the 1 May set above to that of the newer file.
    EXPECT_EQ(newest.day, 2);
    EXPECT_EQ(camera.callTexts().back(), "DcxtpGetComparingDate(256)");
}

TEST_F(FakeTest, HighWordNoiseAndSentFiles) {
    camera.setHighWord(0xABCD);
    ASSERT_EQ(codeOf(open(1)), code::Ok);
    EXPECT_NE(open(1), 0u);  // whole-result comparisons fail, as they would with the real library
    MemPtr data(memAllocCopy(test::Bytes{9, 8, 7}));
    char path[] = "/IROM/SYSTEM/SYSTEM.PRM";
    DscFileDesc desc;
    desc.name = path;
    // The descriptor only borrows the block; MemPtr keeps ownership and releases it when the test
    // ends.
    desc.data = data.get();
    desc.size = 3;
    desc.makeFile = 1;
    EXPECT_EQ(codeOf(camera.SendFile(handle, &desc, 0, 0)), code::Ok);
    EXPECT_EQ(camera.sentFiles().at(path), (test::Bytes{9, 8, 7}));
    // Handles count up from 256 in a new fixture, and the two opens above make this one 257.
    EXPECT_EQ(camera.calls().back().text(), "SendFile(257, /IROM/SYSTEM/SYSTEM.PRM, 3, 1, 0, 0)");
}

}  // namespace
}  // namespace camlink::fake
