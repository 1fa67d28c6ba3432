/*
 * Checks how a camera's COM port is found from USB ids in the registry. Tests write driver ids and
 * device instances as registry values and stand in for serial devices with empty files in a
 * scratch folder named by VEXLO_DEVICE_DIR. The lookup goes from an id list to the port names of
 * an id's instances, probes those devices, and turns the chosen name into a number in
 * CommPortParams.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "camlink/PortDiscovery.h"
#include "camlink/tests/TestFiles.h"
#include "platform/fs/UniqueFd.h"
#include "platform/registry/Registry.h"

namespace camlink {
namespace {

using platform::Hive;
using platform::RegKey;
using platform::RegStatus;

constexpr const char* kUsb = "System\\CurrentControlSet\\Enum\\USB\\";

class PortDiscoveryTest : public ::testing::Test {
protected:
    // Registry entries can outlive a test, so the trees used here are removed first. The results
    // are ignored because a key may not exist.
    void SetUp() override {
        (void)RegKey::remove(Hive::LocalMachine, "Software\\Vexlo\\Vcom");
        (void)RegKey::remove(Hive::LocalMachine, "System");
        (void)RegKey::remove(Hive::LocalMachine, "Enum");
        ::setenv("VEXLO_DEVICE_DIR", devices.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("VEXLO_DEVICE_DIR"); }

    // The ASSERT macros return from the function they stand in, so this helper must be void, and a
    // failure here does not by itself end the calling test.
    void setString(const std::string& path, const std::string& name, const std::string& value) {
        RegKey key;
        ASSERT_EQ(RegKey::create(Hive::LocalMachine, path, key), RegStatus::Ok);
        ASSERT_EQ(key.set(name, {value}), RegStatus::Ok);
    }
    void addDriverId(const std::string& sub, const std::string& id) { setString("Software\\Vexlo\\Vcom\\" + sub, "USBID", id); }
    void addInstance(const std::string& id, const std::string& instance, const std::string& portName) {
        setString(kUsb + id + "\\" + instance + "\\Device Parameters", "PortName", portName);
    }
    void plugIn(const std::string& portName) { test::writeFile(devices + "/" + portName, {}); }

    platform::testing::ScratchFolder devicesFolder;
    // Initialised from devicesFolder, which therefore has to be declared before it.
    std::string devices = devicesFolder.path();
    std::vector<std::string> ids;
};

TEST_F(PortDiscoveryTest, MissingDriverKeyAndKeyWithoutIds) {
    ids = {"stale"};
    // The stale entry must go even when the driver key is missing. False means no driver key; true
    // with an empty list means a key whose subkeys hold no id.
    EXPECT_FALSE(refillIdList(ids));
    EXPECT_TRUE(ids.empty());
    RegKey key;
    ASSERT_EQ(RegKey::create(Hive::LocalMachine, "Software\\Vexlo\\Vcom\\0000", key), RegStatus::Ok);
    EXPECT_TRUE(refillIdList(ids));
    EXPECT_TRUE(ids.empty());
    addDriverId("0001", "VID_1234&PID_0001");
    addDriverId("0002", "VID_1234&PID_0002");
    EXPECT_TRUE(refillIdList(ids));
    EXPECT_EQ(ids, (std::vector<std::string>{"VID_1234&PID_0001", "VID_1234&PID_0002"}));
}

TEST_F(PortDiscoveryTest, TheFirstInstanceWhoseDeviceOpensOrIsBusyGivesThePort) {
    const std::string id = "VID_1234&PID_0001";
    ids = {id};
    addInstance(id, "5&1", "COM5");
    addInstance(id, "5&2", "COM12");
    CommPortParams params{10, 3, {7, 1}};
    // Neither present: the last name read stays.
    EXPECT_EQ(portNameOfEntry(ids, 0), "COM12");
    // COM5 still has no device, so the search passes over it and settles on the second instance.
    plugIn("COM12");
    ASSERT_TRUE(comPortOfEntry(ids, 0, params));
    EXPECT_EQ(params.port, 12);
    // The first one present but held by another program: it is the camera's port.
    plugIn("COM5");
    platform::UniqueFd holder(::open((devices + "/COM5").c_str(), O_RDWR));
    // A flock belongs to the open file description, so the probe's own open meets the lock even
    // within this process. Resetting the holder closes the descriptor and releases it.
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
    EXPECT_EQ(probeComDevice("COM5"), DeviceProbe::AccessDenied);
    EXPECT_EQ(portNameOfEntry(ids, 0), "COM5");
    holder.reset();
    EXPECT_EQ(probeComDevice("COM5"), DeviceProbe::Opened);
    EXPECT_EQ(probeComDevice("COM7"), DeviceProbe::Failed);
}

TEST_F(PortDiscoveryTest, PortNamesAndNumbers) {
    // The port starts at 3 in each row, so 3 afterwards means it was left alone. A COM number out
    // of range, such as 0 or 300, gives false; a name without a COM number, or no name, gives true
    // and keeps the port.
    struct Case {
        std::string portName;
        bool result;
        std::uint16_t port;
    } cases[] = {
        {"COM1", true, 1},   {"com256", true, 256}, {"COM0", false, 3}, {"COM300", false, 3},
        {"COM", true, 3},    {"LPT1", true, 3},     {"", false, 3},
    };
    const std::string id = "VID_1234&PID_0009";
    ids = {id};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portName);
        (void)RegKey::remove(Hive::LocalMachine, "System");
        // The previous row's instance was just removed with the tree, so the empty row really
        // finds no port name.
        if (!c.portName.empty()) addInstance(id, "0", c.portName);
        CommPortParams params{10, 3, {7, 1}};
        EXPECT_EQ(comPortOfEntry(ids, 0, params), c.result);
        EXPECT_EQ(params.port, c.port);
    }
}

TEST_F(PortDiscoveryTest, TheBusDriverKeyOfOlderSystemsWinsOverTheUsbId) {
    ids = {"VID_1234&PID_0001"};
    addInstance(ids[0], "0", "COM4");
    // Both keys name a port, COM4 under the USB id and COM8 here, so the result shows which one
    // takes precedence.
    setString("Enum\\VexloBus\\NP1\\0", "PortName", "COM8");
    CommPortParams params{10, 3, {7, 1}};
    ASSERT_TRUE(comPortOfEntry(ids, 0, params));
    EXPECT_EQ(params.port, 8);
}

// Windows opens COM1 to COM9 by their plain names, but higher numbers need the device namespace
// prefix. With the escapes resolved, port 12 becomes \\.\COM12.
TEST(ComDevicePath, LongNamePrefixAboveCom9) {
    EXPECT_EQ(comDevicePath(9), "COM9");
    EXPECT_EQ(comDevicePath(1), "COM1");
    EXPECT_EQ(comDevicePath(12), "\\\\.\\COM12");
    EXPECT_EQ(comDevicePath(256), "\\\\.\\COM256");
}

}  // namespace
}  // namespace camlink
