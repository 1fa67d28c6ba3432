/*
 * Runs the silent engine against a fake camera and a registry filled by the tests, and checks
 * which ports it tries, in what order, and which result code it ends with. The fixture writes the
 * driver's registry entries, opens with fixed parameters and reads the tried ports back from the
 * fake's call log. Registry entries and openable ports have to be set before open(), because the
 * search happens inside that call. The last tests cover calls without a connection and a receive
 * without a temporary folder.
 */
#include "tranzo/core/DCCtrlSilent.h"

#include <gtest/gtest.h>

#include "camlink/XifFiles.h"
#include "camlink/fake/FakeCamLink.h"
#include "platform/registry/Registry.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/tests/TranzoSandbox.h"

namespace tranzo {
namespace {

using camlink::fake::CamOp;

class DCCtrlSilentTest : public testing::TranzoSandbox {
protected:
    // The virtual-port driver's key with one USB id per port name.
    static void installDriver(const std::vector<std::string>& portNames) {
        platform::RegKey key;
        ASSERT_EQ(platform::RegKey::create(platform::Hive::LocalMachine, "Software\\Vexlo\\Vcom", key),
                  platform::RegStatus::Ok);
        // The index ties two places together: the numbered subkey holds a USB id, and the
        // enumeration key of that id holds the port name. An empty list leaves the bare driver
        // key, which the engine treats differently from no key.
        for (std::size_t i = 0; i < portNames.size(); ++i) {
            const std::string id = "VID_1234&PID_000" + std::to_string(i);
            platform::RegKey entry;
            ASSERT_EQ(platform::RegKey::create(platform::Hive::LocalMachine, "Software\\Vexlo\\Vcom\\" + std::to_string(i),
                                               entry),
                      platform::RegStatus::Ok);
            ASSERT_EQ(entry.set("USBID", platform::RegValue{id}), platform::RegStatus::Ok);
            platform::RegKey device;
            ASSERT_EQ(platform::RegKey::create(platform::Hive::LocalMachine,
                                               "System\\CurrentControlSet\\Enum\\USB\\" + id + "\\0\\Device Parameters",
                                               device),
                      platform::RegStatus::Ok);
            ASSERT_EQ(device.set("PortName", platform::RegValue{portNames[i]}), platform::RegStatus::Ok);
        }
    }

    // Refused attempts are in the list too, in call order.
    std::vector<std::string> openPorts() const {
        std::vector<std::string> ports;
        for (const auto& call : camera.calls()) {
            if (call.op == CamOp::OpenCommPort) ports.push_back(call.args.at(0));
        }
        return ports;
    }

    int open(std::uint16_t kind = 10) {
        camlink::CommPortParams params{kind, 3, {7, 1}};
        return engine.openPort(params);
    }

    camlink::fake::FakeCamLink camera;
    camlink::XifFiles xif;
    DCCtrlSilent engine{camera, xif};
};

TEST_F(DCCtrlSilentTest, WithoutTheDriverOnlyPortOneIsTried) {
    // Port 2 would open, so the failure shows that the search ends after port 1.
    camera.setOpenablePorts({2});
    EXPECT_EQ(open(), kNoConnection);
    EXPECT_EQ(openPorts(), (std::vector<std::string>{"1"}));
}

TEST_F(DCCtrlSilentTest, ADriverWithoutIdsTriesPortZero) {
    installDriver({});
    EXPECT_EQ(open(), kSuccess);
    EXPECT_EQ(openPorts(), (std::vector<std::string>{"0"}));
    EXPECT_TRUE(engine.connected());
    engine.closePort();
    EXPECT_EQ(camera.openHandles(), 0u);
}

TEST_F(DCCtrlSilentTest, TriesEachPortOfTheDriverInTurn) {
    installDriver({"COM5", "COM0", "COM7"});  // COM0 is no port and is skipped
    camera.setOpenablePorts({7});
    EXPECT_EQ(open(), kSuccess);
    EXPECT_EQ(openPorts(), (std::vector<std::string>{"5", "7"}));
}

TEST_F(DCCtrlSilentTest, AllPortsFailingEndsWithoutPortZero) {
    installDriver({"COM5", "COM6"});
    // Port 0 would open, so the failure shows that it is no fallback once the driver has named
    // ports.
    camera.setOpenablePorts({0});
    EXPECT_EQ(open(), kNoConnection);
    EXPECT_EQ(openPorts(), (std::vector<std::string>{"5", "6"}));
}

TEST_F(DCCtrlSilentTest, UnknownKindAndMissingConnection) {
    EXPECT_EQ(open(1), kBadArgument);
    // The kind is refused before the camera is called.
    EXPECT_EQ(camera.count(CamOp::OpenCommPort), 0);
    RepeatCheck check;
    std::string subject;
    SilentReport report;
    EXPECT_EQ(engine.checkRepeatedBefore(1, check), kNotConnected);
    EXPECT_EQ(engine.receiveFiles(dest(), subject, report), kNotConnected);
    EXPECT_EQ(engine.checkRepeatedAfter(check), kNotConnected);
}

TEST_F(DCCtrlSilentTest, NoTemporaryFolderEndsWith1000) {
    // Without a connection the answer would be kNotConnected, whatever the folder.
    ASSERT_EQ(open(), kSuccess);
    ::setenv("TMPDIR", (root + "/gone").c_str(), 1);
    std::string subject;
    SilentReport report;
    EXPECT_EQ(engine.receiveFiles(dest(), subject, report), kNoResources);
    EXPECT_EQ(subject, root + "/gone/");
}

}  // namespace
}  // namespace tranzo
