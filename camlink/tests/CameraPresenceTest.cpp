/*
 * Checks cameraPresent() on a made-up system: a mount table, a sysfs tree and registry entries
 * that the test writes itself. One test walks through the ways a camera can be found, turning each
 * from absent to present by a single change, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "camlink/CameraPresence.h"
#include "camlink/tests/TestFiles.h"
#include "platform/registry/Registry.h"

namespace camlink {
namespace {

TEST(CameraPresence, UsbIdsOfTheDriverOrACardFolder) {
    ::unsetenv("VEXLO_CAMERA");
    platform::testing::ScratchFolder scratch;
    const std::string sandbox = scratch.path();
    SystemSources sources{.mountTable = sandbox + "/mountinfo", .uuidFolder = sandbox + "/by-uuid", .sysfsRoot = sandbox + "/sys"};
    platform::testing::writeText(sources.mountTable, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    platform::testing::writeText(sources.sysfsRoot + "/bus/usb/devices/1-2/idVendor", "04b0\n");
    platform::testing::writeText(sources.sysfsRoot + "/bus/usb/devices/1-2/idProduct", "0102\n");
    (void)platform::RegKey::remove(platform::Hive::LocalMachine, "Software\\Vexlo\\Vcom");
    // The USB device is there, but no registry entry names its ids yet.
    EXPECT_EQ(cameraPresent(sources), kCameraAbsent);

    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::create(platform::Hive::LocalMachine, "Software\\Vexlo\\Vcom\\0000", key), platform::RegStatus::Ok);
    // The vendor matches and the product differs by one, so both ids have to agree.
    ASSERT_EQ(key.set("USBID", {std::string("VID_04B0&PID_0103")}), platform::RegStatus::Ok);
    EXPECT_EQ(cameraPresent(sources), kCameraAbsent);
    // Lower case here and upper case before: the case of the entry does not matter.
    ASSERT_EQ(key.set("USBID", {std::string("vid_04b0&pid_0102")}), platform::RegStatus::Ok);
    EXPECT_EQ(cameraPresent(sources), kCameraPresent);
    // Five digits that begin with the device's 0102 must not match as a prefix.
    EXPECT_FALSE(usbDevicePresent("VID_04B0&PID_01023", sources.sysfsRoot));
    (void)platform::RegKey::remove(platform::Hive::LocalMachine, "Software\\Vexlo\\Vcom");

    platform::testing::ScratchFolder cardFolder;
    const std::string card = cardFolder.path();
    ::setenv("VEXLO_CAMERA", card.c_str(), 1);
    // Named by the variable, the folder counts while still empty; as a mounted volume, further
    // down, it needs DCIM.
    EXPECT_EQ(cameraPresent(sources), kCameraPresent);
    ::unsetenv("VEXLO_CAMERA");
    // A mounted volume with DCIM/ (the sandbox stands in for the mount point).
    platform::testing::writeText(sources.mountTable, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 8:17 / " + card + " rw - vfat /dev/sdb1 rw\n");
    EXPECT_EQ(cameraPresent(sources), kCameraAbsent);
    test::writeFile(card + "/DCIM/100VEXLO/VIMG0001.JPG", test::jpeg());
    EXPECT_EQ(cameraPresent(sources), kCameraPresent);
}

}  // namespace
}  // namespace camlink
