/*
 * Exercises the camera transfer against a fake camera that records its calls as text and answers
 * with preset results. The plain tests call the message mapping and CCameraTransfer directly, with
 * port discovery scripted by two callbacks; the TransferFlow tests run transferToCamera from the
 * setups to the sent file. Together they check message codes, the order of camera calls, and that
 * no handle or temporary file stays behind.
 */
#include "pinovasetting/core/CameraTransfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "camlink/fake/FakeCamLink.h"
#include "pinovasetting/core/Output.h"
#include "pinovasetting/core/Scramble.h"
#include "platform/testing/TestFiles.h"

namespace pinovasetting {
namespace {

using camlink::camResult;
using camlink::fake::CamOp;
using camlink::fake::FakeCamLink;
using platform::testing::ScopedEnv;
using platform::testing::ScratchFolder;

// A driver list of `ids`, whose ports are `ports` (0: skip the entry); none at all without ids.
PortDiscovery scriptedPorts(std::vector<std::string> ids, std::vector<int> ports) {
    // Both callbacks capture by value because they run after this function's parameters are gone.
    return {[ids](std::vector<std::string>& out) {
                out = ids;
                return !ids.empty();
            },
            [ports](const std::vector<std::string>&, std::size_t i, camlink::CommPortParams& p) {
                if (ports[i] == 0) return false;
                p.port = static_cast<std::uint16_t>(ports[i]);
                return true;
            }};
}

struct Notice : ConnectingNotice {
    std::vector<std::string> events;
    void begin() override { events.push_back("begin"); }
    void end() override { events.push_back("end"); }
};

TEST(CameraTransfer, SendCodes) {
    // Some codes are written as unsigned sixteen-bit values: 65033 is 65536 - 503, so it gives 89,
    // the message the flow test below gets from -503 itself. 65356 (-180) is answered with 0, like
    // plain zero.
    const std::pair<int, unsigned> cases[] = {
        {0, 0}, {65356, 0}, {65033, 89}, {-497, 90}, {65044, 91}, {-188, 91}, {65426, 91}, {1, 91}, {65535, 91},
    };
    for (auto [code, message] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(sendCodeMessage(camlink::codeOf(camResult(code))), message);
    }
}

TEST(CameraTransfer, OpenWithoutADriverTriesPortOneThenTheLastPort) {
    FakeCamLink camera;
    // Port 4 could be opened, but without a driver list it is not tried: just 1 and then 65535,
    // both refused.
    camera.setOpenablePorts({4});
    Notice notice;
    CCameraTransfer transfer(camera, scriptedPorts({}, {}), &notice);
    EXPECT_FALSE(transfer.open());
    EXPECT_EQ(camera.callTexts(), (std::vector<std::string>{"DcxtpOpenCommPort(1, 7, 1, 16777225, 0, 0)",
                                                            "DcxtpOpenCommPort(65535, 7, 1, 16777225, 0, 0)"}));
    // One begin and one end surround both tries, and end comes even though neither port opened.
    EXPECT_EQ(notice.events, (std::vector<std::string>{"begin", "end"}));
}

TEST(CameraTransfer, OpenWalksTheDriverListAndOnlyZeroOpens) {
    FakeCamLink camera;
    camera.setOpenablePorts({5});
    // The first port answers "already open" with a handle: not taken, and that handle closed.
    camera.queueResults(CamOp::OpenCommPort, {camResult(camlink::code::OpenShared)});
    // Port 3 is closed again, 0 skips "b" without a call, 4 is refused and 5 opens: three open
    // calls for four entries.
    CCameraTransfer transfer(camera, scriptedPorts({"a", "b", "c", "d"}, {3, 0, 4, 5}));
    EXPECT_TRUE(transfer.open());
    EXPECT_EQ(camera.callTexts(), (std::vector<std::string>{"DcxtpOpenCommPort(3, 7, 1, 16777225, 0, 0)",
                                                            "DcxtpCloseCommPort(256)",
                                                            "DcxtpOpenCommPort(4, 7, 1, 16777225, 0, 0)",
                                                            "DcxtpOpenCommPort(5, 7, 1, 16777225, 0, 0)"}));
    EXPECT_TRUE(transfer.open());  // already open: no new call
    EXPECT_EQ(camera.count(CamOp::OpenCommPort), 3);
    transfer.close();
    EXPECT_EQ(camera.openHandles(), 0u);
}

class TransferFlow : public ::testing::Test {
protected:
    // Declared before tmpdir, whose initializer reads its path. With TMPDIR pointing here, a
    // leftover temporary file shows in tempFolderEmpty.
    ScratchFolder temp;
    ScopedEnv tmpdir{"TMPDIR", temp.path()};
    FakeCamLink camera;
    AllSetups setups;
    void SetUp() override { setups.quickSend = {{"Q", 0, "", "", 1, "", ""}}; }
    std::vector<unsigned> run() { return transferToCamera(setups, CodePage::forLanguage("en"), camera, scriptedPorts({}, {})); }
    bool tempFolderEmpty() { return std::filesystem::is_empty(temp.path()); }
};

TEST_F(TransferFlow, SendsTheScrambledFileAndRemovesTheTemporaryOne) {
    EXPECT_EQ(run(), std::vector<unsigned>{92});
    ASSERT_EQ(camera.sentFiles().count("/IROM/SYSTEM/SYSTEM.PRM"), 1u);
    std::vector<std::uint8_t> sent = camera.sentFiles().at("/IROM/SYSTEM/SYSTEM.PRM");
    // Scrambling is its own inverse, so a second pass gives back the text.
    ScrambleBuffer(sent);
    std::string text(sent.begin(), sent.end());
    // The first 21 characters are the time line, 19 plus CR LF; it changes from run to run and is
    // skipped.
    EXPECT_EQ(text.substr(21), "//**01 Q\r\n");
    EXPECT_EQ(camera.callTexts().front(), "StartUp()");
    EXPECT_EQ(camera.callTexts().back(), "DcxtpCloseCommPort(256)");
    EXPECT_EQ(camera.openHandles(), 0u);
    EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(TransferFlow, FailuresEndWithTheirMessageThen87) {
    camera.setResult(CamOp::SendFile, camResult(-503));
    EXPECT_EQ(run(), (std::vector<unsigned>{89, 87}));
    EXPECT_EQ(camera.openHandles(), 0u);

    camera.setResult(CamOp::SendFile, camResult(12345));
    EXPECT_EQ(run(), (std::vector<unsigned>{91, 87}));

    // Opening comes before sending, so the message is now 88 and not one from the send codes.
    camera.setResult(CamOp::OpenCommPort, camResult(camlink::code::NoCamera));
    EXPECT_EQ(run(), (std::vector<unsigned>{88, 87}));
    EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(TransferFlow, AFileThatCannotBeWrittenIsNeverSent) {
    setups.quickSend[0].name = "日本";  // not in Windows-1252
    EXPECT_EQ(run(), (std::vector<unsigned>{64, 87}));
    EXPECT_EQ(camera.count(CamOp::SendFile), 0);
    EXPECT_TRUE(tempFolderEmpty());

    // This overrides the fixture's TMPDIR with a folder that does not exist: the name is valid
    // again, but there is nowhere to write the file.
    ScopedEnv gone{"TMPDIR", temp / "missing"};
    setups.quickSend[0].name = "Q";
    EXPECT_EQ(run(), (std::vector<unsigned>{64, 87}));
    EXPECT_EQ(camera.count(CamOp::SendFile), 0);
}

TEST(CameraTransfer, AMissingLocalFileIs71) {
    FakeCamLink camera;
    CCameraTransfer transfer(camera, scriptedPorts({}, {}));
    EXPECT_EQ(transfer.send("/IROM/SYSTEM/SYSTEM.PRM", "/nonexistent/file"), 71u);
    EXPECT_EQ(camera.openHandles(), 0u);
}

}  // namespace
}  // namespace pinovasetting
