/*
 * Starts the application from its command line with a scripted camera and a main window that only
 * records being made and run. Each start parses its arguments, picks the silent or windowed path
 * and ends with a result code; the tests then read the events, the camera's calls and the folders.
 * Running instances are imitated by holding the mutex of a mode in the test itself. The camera
 * outlives the single starts, so its call counts add up within a test until they are cleared.
 */
#include "tranzo/core/TranzoApp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "camlink/XifFiles.h"
#include "camlink/fake/FakeCamLink.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/registry/Registry.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/tests/TranzoSandbox.h"

namespace tranzo {
namespace {

using platform::testing::namesIn;
using camlink::fake::CamOp;

// Writes into a list owned by the fixture, because the window itself is gone by the time the test
// looks. runModal returns at once, which lets the application go on to its shutdown.
class FakeMainWindow final : public MainWindow {
public:
    explicit FakeMainWindow(std::vector<std::string>& events) : events_(events) {}
    void runModal(bool showAtStart) override { events_.push_back(showAtStart ? "run shown" : "run in tray"); }

private:
    std::vector<std::string>& events_;
};

class TranzoAppTest : public testing::TranzoSandbox {
protected:
    void SetUp() override {
        TranzoSandbox::SetUp();
        // Local socket paths are short: the runtime folder cannot live in the deep sandbox.
        runtime = "/tmp/tranzo-run-XXXXXX";
        // mkdtemp replaces the XXXXXX in the string itself, so runtime holds the real folder name
        // afterwards.
        ASSERT_NE(::mkdtemp(runtime.data()), nullptr);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
    }

    void TearDown() override { std::filesystem::remove_all(runtime); }

    int run(std::vector<std::string> arguments) {
        TranzoCommandLineInfo info;
        parseCommandLine(arguments, info);
        TranzoApp app(camera, xif, [this](const AppContext& context) {
            // An event is added when the window is made, not just when it runs, so an empty list
            // proves that no window was ever created.
            events.push_back("made for " + context.defaultSaveFolder);
            return std::make_unique<FakeMainWindow>(events);
        });
        return app.run(info).code;
    }

    camlink::fake::FakeCamLink camera;
    camlink::XifFiles xif;
    std::vector<std::string> events;
    std::string runtime;
};

TEST_F(TranzoAppTest, SilentWithoutADestinationEndsWith1004) {
    EXPECT_EQ(run({"-s"}), kNoDestination);
    EXPECT_EQ(run({"-s", "-d"}), kNoDestination);
    // A path without -d before it is not taken as the destination.
    EXPECT_EQ(run({"-sd", dest()}), kNoDestination);
    EXPECT_EQ(run({"-s", "-d", ""}), kNoDestination);
    EXPECT_EQ(camera.count(CamOp::StartUp), 0);
}

TEST_F(TranzoAppTest, SilentRunReportsTheJobsResult) {
    camera.addFile(camlink::fake::FakeFile("VIMG0001.JPG", camlink::FileKind::JpegImage, {0xFF, 0xD8, 0xFF, 0xD9}));
    EXPECT_EQ(run({"-S", "-D", dest()}), kSuccess);
    EXPECT_EQ(camera.count(CamOp::StartUp), 1);
    EXPECT_EQ(camera.count(CamOp::SetCameraAddress), 0);  // silent mode sets up no LAN
    EXPECT_EQ(namesIn(dest()).size(), 1u);
    EXPECT_TRUE(events.empty());
    // The default destination below the pictures folder is made at start.
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Pictures/Pinova"));

    camera.setResult(CamOp::OpenCommPort, camlink::camResult(camlink::code::NoCamera));
    EXPECT_EQ(run({"-s", "-d", dest()}), kNoConnection);
    // The camera is still scripted to fail, yet the folder's error is reported: the destination is
    // checked before the port is opened.
    EXPECT_EQ(run({"-s", "-d", root + "/no/such/folder"}), kWriteProtected);
}

TEST_F(TranzoAppTest, OneInstancePerMode) {
    platform::NamedMutex silent = platform::NamedMutex::acquire(kSilentMutex);
    ASSERT_TRUE(silent.held());
    EXPECT_EQ(run({"-s", "-d", dest()}), kAlreadyRunning);
    EXPECT_EQ(camera.count(CamOp::StartUp), 0);
    // A windowed instance may run beside a silent one.
    EXPECT_EQ(run({}), kSuccess);
    // Without the argument "1" the window starts in the tray; with it, as in the tests below, it
    // is shown.
    EXPECT_EQ(events.back(), "run in tray");
}

TEST_F(TranzoAppTest, SecondWindowedStartShowsTheFirstAndEndsWith0) {
    platform::NamedMutex windowed = platform::NamedMutex::acquire(kWindowedMutex);
    ASSERT_TRUE(windowed.held());
    platform::Reactor reactor;
    std::vector<platform::InstanceRequest> requests;
    // Plays the first instance: it holds the windowed mutex and listens on the channel that a
    // second start writes to.
    auto channel = platform::InstanceChannel::listen(reactor, windowed, "VEXLO Tranzo",
                                                     [&](platform::InstanceRequest r) { requests.push_back(r); });
    ASSERT_NE(channel, nullptr);

    EXPECT_EQ(run({"1"}), kSuccess);
    EXPECT_TRUE(events.empty()) << "no second main window";
    // The request is delivered only while the reactor runs. At most 50 steps of 20 ms, about a
    // second of waiting, keep a lost request from hanging the test.
    for (int i = 0; i < 50 && requests.empty(); ++i) reactor.step(std::chrono::milliseconds(20));
    EXPECT_EQ(requests, (std::vector<platform::InstanceRequest>{platform::InstanceRequest::Show}));
    // A silent start is allowed meanwhile.
    EXPECT_EQ(run({"-s", "-d", dest()}), kSuccess);
}

TEST_F(TranzoAppTest, WindowedStartHandsTheLanSettingsOverAndShutsThemDown) {
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::create(platform::Hive::CurrentUser, "Software\\VEXLO\\VEXLO Tranzo\\IpConfig", key),
              platform::RegStatus::Ok);
    // One byte for each part of the address: C0 A8 01 0A is 192.168.1.10.
    ASSERT_EQ(key.set("IpAddr", platform::RegValue{std::uint32_t{0xC0A8010A}}), platform::RegStatus::Ok);
    // Too large for a port on purpose: only the low 16 bits are kept, and 0x2345 is the 9029 seen
    // in the call below.
    ASSERT_EQ(key.set("DefPort", platform::RegValue{std::uint32_t{0x12345}}), platform::RegStatus::Ok);
    ASSERT_EQ(key.set("PrgeTim", platform::RegValue{std::uint32_t{9}}), platform::RegStatus::Ok);
    // A value of the wrong type counts as 0, like the values that are absent, and does not stop
    // the others from being used.
    ASSERT_EQ(key.set("OpenTim", platform::RegValue{std::string("not a number")}), platform::RegStatus::Ok);

    EXPECT_EQ(run({"1"}), kSuccess);
    EXPECT_EQ(events, (std::vector<std::string>{"made for " + root + "/Pictures/Pinova", "run shown"}));
    EXPECT_EQ(camera.callTexts(),
              (std::vector<std::string>{"StartUp()", "SetLanParameters(9029, 0, 0, 0, 0, 0, 9)", "ResetLan(0, 0, 0)",
                                        "SetCameraAddress(192.168.1.10, 0, 0)", "ShutDownLan()",
                                        "SetCameraAddress(, 0, 0)"}));
}

TEST_F(TranzoAppTest, NoLanCameraWithoutTheKeyOrWithAddressZero) {
    EXPECT_EQ(run({}), kSuccess);
    EXPECT_EQ(camera.count(CamOp::SetLanParameters), 0);  // no key: no parameter block
    // Index 2, because without the parameter block only StartUp and ResetLan come before the
    // address. In the second half that block is sent, and the same call moves to index 3.
    EXPECT_EQ(camera.callTexts()[2], "SetCameraAddress(, 0, 0)");

    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::create(platform::Hive::CurrentUser, "Software\\VEXLO\\VEXLO Tranzo\\IpConfig", key),
              platform::RegStatus::Ok);
    ASSERT_EQ(key.set("IpAddr", platform::RegValue{std::uint32_t{0}}), platform::RegStatus::Ok);
    camera.clearCalls();
    EXPECT_EQ(run({}), kSuccess);
    EXPECT_EQ(camera.count(CamOp::SetLanParameters), 1);
    EXPECT_EQ(camera.callTexts()[3], "SetCameraAddress(, 0, 0)");
}

}  // namespace
}  // namespace tranzo
