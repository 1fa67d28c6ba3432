/*
 * Gathers hints from udev, the mount table and the camera folder's parent into one delayed
 * callback. The constructor starts each source on the reactor, and one that cannot be started is
 * left out, except that the mount table falls back to a polling timer. Their handlers filter what
 * arrives and call changed(), whose settle timer is shared by all sources.
 */
#include "camlink/DeviceWatcher.h"

#include <fcntl.h>
#include <libudev.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "camlink/CameraFolder.h"
#include "platform/fs/PathNames.h"

namespace camlink {
namespace {

// Reads to the end of the stream without asking for a size, since files under /proc report none. A
// file that cannot be opened gives an empty text.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct UdevUnref {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

}  // namespace

// Members are destroyed in reverse order, so the monitor is released before its context.
struct DeviceWatcher::UdevMonitor {
    std::unique_ptr<udev, UdevUnref> context;
    std::unique_ptr<udev_monitor, UdevUnref> monitor;
};

DeviceWatcher::DeviceWatcher(platform::Reactor& reactor, Callback devicesChanged, WatchOptions options)
    : reactor_(reactor), devicesChanged_(std::move(devicesChanged)), options_(std::move(options)) {
    if (options_.usbEvents) startUsbEvents();
    startMountTable();
    startCameraFolder();
}

// The callbacks capture this, so watches and timers are ended here, before the members close the
// descriptors they use.
DeviceWatcher::~DeviceWatcher() {
    for (platform::Reactor::WatchId id : {usbWatch_, mountWatch_, inotifyWatch_})
        if (id) reactor_.unwatch(id);
    for (platform::Reactor::TimerId id : {mountTimer_, settleTimer_})
        if (id) reactor_.stopTimer(id);
}

void DeviceWatcher::changed() {
    // Later events do not extend the wait: with 100 ms, events at 0, 30 and 90 ms give one report
    // at about 100 ms, and one at 110 ms starts the next wait.
    if (settleTimer_) return;
    settleTimer_ = reactor_.startTimer(options_.settle, false, [this] {
        // Cleared before the callback, so that an event noted during it can start a new timer.
        settleTimer_ = 0;
        devicesChanged_();
    });
}

void DeviceWatcher::startUsbEvents() {
    auto usb = std::make_unique<UdevMonitor>();
    usb->context.reset(udev_new());
    // "udev": the events udev sends once it has handled a device, not the kernel's raw ones,
    // which come before the device's links and access rights are there.
    if (usb->context) usb->monitor.reset(udev_monitor_new_from_netlink(usb->context.get(), "udev"));
    // The filter is set before receiving is enabled, so that no unfiltered events queue up.
    if (!usb->monitor || udev_monitor_filter_add_match_subsystem_devtype(usb->monitor.get(), "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(usb->monitor.get()) < 0)
        return;
    const int fd = udev_monitor_get_fd(usb->monitor.get());
    // readUsbEvents drains the queue until nothing is left, which on a blocking descriptor would
    // hold the reactor's thread.
    if (fd < 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) return;
    usb_ = std::move(usb);
    usbWatch_ = reactor_.watch(fd, platform::Reactor::Readable, [this](unsigned) { readUsbEvents(); });
    if (!usbWatch_) usb_.reset();
}

void DeviceWatcher::readUsbEvents() {
    // The monitor takes only udev's own messages (sent by root) and those that match the filter.
    while (std::unique_ptr<udev_device, UdevUnref> device{udev_monitor_receive_device(usb_->monitor.get())}) {
        const char* action = udev_device_get_action(device.get());
        // Other actions, such as "change" or "bind", do not mean that a device came or went.
        if (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0)) changed();
    }
}

void DeviceWatcher::startMountTable() {
    // The text to compare with is taken before watching starts, so a change in between still
    // differs from it at the next check.
    mountText_ = readText(options_.mountTable);
    mountFd_.reset(::open(options_.mountTable.c_str(), O_RDONLY | O_CLOEXEC));
    // The kernel's mount table reports a change as an error condition, which is always watched.
    if (mountFd_) mountWatch_ = reactor_.watch(mountFd_.get(), 0, [this](unsigned) { checkMountTable(); });
    // The descriptor serves only the watch; polling reads the table by its path.
    if (!mountWatch_) {
        mountFd_.reset();
        mountTimer_ = reactor_.startTimer(options_.mountPoll, true, [this] { checkMountTable(); });
    }
}

void DeviceWatcher::checkMountTable() {
    std::string text = readText(options_.mountTable);
    // A wake-up or timer tick that finds the same text is not reported.
    if (text == mountText_) return;
    mountText_ = std::move(text);
    changed();
}

void DeviceWatcher::startCameraFolder() {
    const char* camera = std::getenv("VEXLO_CAMERA");
    if (!camera || !*camera) return;
    std::string path = camera;
    // A libgphoto2 camera is a folder only behind the directory driver; USB cameras send uevents.
    if (auto port = namedGphotoPort()) {
        // Only a port that begins with "disk:" names a folder; the 5 characters of that prefix are
        // cut off below.
        if (port->rfind("disk:", 0) != 0) return;
        path = port->substr(5);
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    platform::PathParts parts = platform::splitPath(path);
    cameraName_ = parts.baseName + parts.extension;
    // The parent is watched because the folder itself may not exist yet. For "/media/cam/" that is
    // /media, with "cam" as the name to look for.
    std::string parent = parts.folder.empty() ? "." : parts.folder;
    inotifyFd_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotifyFd_) return;
    if (::inotify_add_watch(inotifyFd_.get(), parent.c_str(),
                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR) < 0 ||
        !(inotifyWatch_ = reactor_.watch(inotifyFd_.get(), platform::Reactor::Readable, [this](unsigned) { readInotify(); })))
        inotifyFd_.reset();
}

void DeviceWatcher::readInotify() {
    // Aligned for the event records, and large enough for several of them even with the longest
    // names.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t n = ::read(inotifyFd_.get(), buffer, sizeof buffer);
        // An emptied queue ends the loop here, as the non-blocking read then fails.
        if (n <= 0) return;
        for (char* at = buffer; at < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            if (event->len > 0 && cameraName_ == event->name) changed();
            // Records vary in length: len counts the name with its padding zeros, which the
            // comparison above stops short of.
            at += sizeof(inotify_event) + event->len;
        }
    }
}

}  // namespace camlink
