#pragma once
// Tells when the camera may have come or gone: a USB device added or removed (libudev's
// monitor, which passes a device on only once udev has made its links and set its access
// rights), a change of the mount table, or the VEXLO_CAMERA folder (also "gphoto2:disk:FOLDER")
// appearing or disappearing. A burst of such events is reported once, on the reactor's thread.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/fs/UniqueFd.h"
#include "platform/reactor/Reactor.h"

namespace camlink {

struct WatchOptions {
    std::string mountTable = "/proc/self/mountinfo";
    bool usbEvents = true;  // listen to udev's USB device events
    // How long a burst of events (a camera brings several devices, a card several mounts) is
    // gathered before "device nodes changed" is reported.
    std::chrono::milliseconds settle{100};
    // How often the mount table is compared when it cannot be watched (a plain file).
    std::chrono::milliseconds mountPoll{2000};
};

class DeviceWatcher {
public:
    using Callback = std::function<void()>;

    DeviceWatcher(platform::Reactor& reactor, Callback devicesChanged, WatchOptions options = {});
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    bool watchingUsb() const { return usbWatch_ != 0; }
    // False when the mount table is compared on a timer instead.
    bool watchingMountTable() const { return mountWatch_ != 0; }
    bool watchingCameraFolder() const { return inotifyFd_.valid(); }

private:
    void changed();
    void readUsbEvents();
    void readInotify();
    void checkMountTable();
    void startUsbEvents();
    void startMountTable();
    void startCameraFolder();

    platform::Reactor& reactor_;
    Callback devicesChanged_;
    WatchOptions options_;
    struct UdevMonitor;
    std::unique_ptr<UdevMonitor> usb_;
    platform::UniqueFd mountFd_;
    platform::UniqueFd inotifyFd_;
    platform::Reactor::WatchId usbWatch_ = 0;
    platform::Reactor::WatchId mountWatch_ = 0;
    platform::Reactor::WatchId inotifyWatch_ = 0;
    platform::Reactor::TimerId mountTimer_ = 0;
    platform::Reactor::TimerId settleTimer_ = 0;
    std::string mountText_;
    std::string cameraName_;  // the last component of VEXLO_CAMERA
};

}  // namespace camlink
