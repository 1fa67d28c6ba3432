/*
 * Makes real changes in a scratch folder and counts the watcher's reports through the callback
 * each watcher is given. The camera folder is named by VEXLO_CAMERA, which has to be set before a
 * DeviceWatcher is constructed and may be cleared right after. Changes are noticed only while the
 * reactor is stepped, so reportsAfter schedules the change and steps the loop in one call. The
 * last two tests only ask which sources a watcher listens to and never step the reactor.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "camlink/DeviceWatcher.h"
#include "camlink/tests/TestFiles.h"

namespace camlink {
namespace {

using namespace std::chrono_literals;

// Runs the reactor until the watcher reports or a second has passed; true when it reported.
bool reportsAfter(platform::Reactor& reactor, int& reports, const std::function<void()>& action) {
    int before = reports;
    // The action runs from a timer, so the change happens while the loop is already being stepped.
    // Comparing with the count at entry lets one counter serve several calls in a row.
    reactor.startTimer(10ms, false, action);
    bool timedOut = false;
    platform::Reactor::TimerId deadline = reactor.startTimer(1000ms, false, [&] { timedOut = true; });
    while (!timedOut && reports == before) reactor.step(50ms);
    // The deadline's callback writes to the local timedOut, so it must not stay pending once this
    // function returns.
    reactor.stopTimer(deadline);
    return reports > before;
}

TEST(DeviceWatcher, ReportsTheCameraFolderAndMountTableChangesOnce) {
    platform::testing::ScratchFolder scratch;
    const std::string sandbox = scratch.path();
    std::string camera = sandbox + "/camera";
    std::string mounts = sandbox + "/mountinfo";
    // Written before the watcher exists, so that the later rewrite with a second line differs from
    // a known first content.
    platform::testing::writeText(mounts, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    ::setenv("VEXLO_CAMERA", camera.c_str(), 1);
    platform::Reactor reactor;
    int reports = 0;
    DeviceWatcher watcher(reactor, [&] { ++reports; },
                          {.mountTable = mounts, .usbEvents = false, .settle = 20ms, .mountPoll = 30ms});
    ::unsetenv("VEXLO_CAMERA");
    ASSERT_TRUE(watcher.watchingCameraFolder());
    EXPECT_FALSE(watcher.watchingMountTable());  // a plain file: compared on a timer

    EXPECT_TRUE(reportsAfter(reactor, reports, [&] {
        std::filesystem::create_directory(camera);
        std::filesystem::create_directory(camera + "/DCIM");  // inside: no second report
    }));
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(reportsAfter(reactor, reports, [&] { std::filesystem::remove_all(camera); }));
    // A sibling in the same parent folder must not count. Since no report is expected, this call
    // lasts the full second.
    EXPECT_FALSE(reportsAfter(reactor, reports, [&] { std::filesystem::create_directory(sandbox + "/other"); }));
    EXPECT_TRUE(reportsAfter(reactor, reports, [&] {
        platform::testing::writeText(mounts, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 8:17 / /media/card rw - vfat /dev/sdb1 rw\n");
    }));
}

TEST(DeviceWatcher, WatchesTheFolderOfALibgphoto2DirectoryCameraOnly) {
    platform::testing::ScratchFolder scratch;
    const std::string camera = scratch.path() + "/camera";
    platform::Reactor reactor;
    int reports = 0;
    {
        // The inner block ends this watcher and its variable before the USB name is set below.
        platform::testing::ScopedEnv named("VEXLO_CAMERA", "gphoto2:disk:" + camera);
        DeviceWatcher watcher(reactor, [&] { ++reports; }, {.usbEvents = false, .settle = 20ms});
        ASSERT_TRUE(watcher.watchingCameraFolder());
        EXPECT_TRUE(reportsAfter(reactor, reports, [&] { std::filesystem::create_directory(camera); }));
    }
    platform::testing::ScopedEnv named("VEXLO_CAMERA", "gphoto2:usb:");
    DeviceWatcher usb(reactor, [] {}, {.usbEvents = false});
    EXPECT_FALSE(usb.watchingCameraFolder());  // a USB camera comes and goes by udev's events
}

TEST(DeviceWatcher, HearsUsbDevicesThroughUdevsMonitor) {
    platform::Reactor reactor;
    EXPECT_TRUE(DeviceWatcher(reactor, [] {}).watchingUsb());
    EXPECT_FALSE(DeviceWatcher(reactor, [] {}, {.usbEvents = false}).watchingUsb());
}

TEST(DeviceWatcher, WatchesTheKernelMountTable) {
    platform::Reactor reactor;
    DeviceWatcher watcher(reactor, [] {}, {.usbEvents = false});
    EXPECT_TRUE(watcher.watchingMountTable());
}

}  // namespace
}  // namespace camlink
