/*
 * Brings three event sources together in changed(): a netlink socket, the mount table and an
 * inotify watch. Each source is set up on its own, so one that fails to start leaves the others
 * working. The reactor calls the handlers, which filter what they read, and the settle timer then
 * makes the one call to the owner.
 */
#include "camlink/DeviceWatcher.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "camlink/CameraFolder.h"
#include "platform/fs/PathNames.h"

namespace camlink {
namespace {

// A file that cannot be opened gives an empty text. Reading to the end matters because files under
// /proc report a size of 0.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A uevent is "ACTION@DEVPATH" followed by zero-separated KEY=VALUE fields.
bool isUsbDeviceEvent(std::string_view message) {
    bool usb = false, device = false, addOrRemove = false;
    // The search starts at the first zero, which skips the header; a message without any zero has
    // no fields and is not a match.
    std::size_t at = message.find('\0');
    while (at != std::string_view::npos && at + 1 < message.size()) {
        std::size_t end = message.find('\0', at + 1);
        std::string_view field = message.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
        usb |= field == "SUBSYSTEM=usb";
        // A device's interfaces send events of their own with another DEVTYPE, and these are left
        // out.
        device |= field == "DEVTYPE=usb_device";
        addOrRemove |= field == "ACTION=add" || field == "ACTION=remove";
        at = end;
    }
    return usb && device && addOrRemove;
}

}  // namespace

DeviceWatcher::DeviceWatcher(platform::Reactor& reactor, Callback devicesChanged, WatchOptions options)
    : reactor_(reactor), devicesChanged_(std::move(devicesChanged)), options_(std::move(options)) {
    if (options_.kernelEvents) startUevents();
    startMountTable();
    startCameraFolder();
}

// The handlers capture this, so they are withdrawn here, while the descriptors are still open. A
// report still waiting on the settle timer is dropped.
DeviceWatcher::~DeviceWatcher() {
    for (platform::Reactor::WatchId id : {ueventWatch_, mountWatch_, inotifyWatch_})
        if (id) reactor_.unwatch(id);
    for (platform::Reactor::TimerId id : {mountTimer_, settleTimer_})
        if (id) reactor_.stopTimer(id);
}

void DeviceWatcher::changed() {
    // Later events do not restart the timer: with 100 ms, events at 0, 40 and 90 ms give one
    // report at about 100 ms, and a steady stream cannot put it off forever.
    if (settleTimer_) return;
    settleTimer_ = reactor_.startTimer(options_.settle, false, [this] {
        // Cleared before the callback, so that an event noticed during it can start a new timer.
        settleTimer_ = 0;
        devicesChanged_();
    });
}

void DeviceWatcher::startUevents() {
    ueventFd_.reset(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT));
    if (!ueventFd_) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1;  // the kernel's own broadcast
    // Closing the socket on failure keeps watchingUsb() truthful.
    if (::bind(ueventFd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !(ueventWatch_ = reactor_.watch(ueventFd_.get(), platform::Reactor::Readable, [this](unsigned) { readUevents(); })))
        ueventFd_.reset();
}

void DeviceWatcher::readUevents() {
    char buffer[8192];
    for (;;) {
        sockaddr_nl sender{};
        socklen_t length = sizeof sender;
        ssize_t n = ::recvfrom(ueventFd_.get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &length);
        if (n <= 0) return;
        // Only the kernel speaks for devices; messages from processes are ignored.
        if (sender.nl_pid != 0) continue;
        if (isUsbDeviceEvent(std::string_view(buffer, static_cast<std::size_t>(n)))) changed();
    }
}

void DeviceWatcher::startMountTable() {
    mountText_ = readText(options_.mountTable);
    mountFd_.reset(::open(options_.mountTable.c_str(), O_RDONLY | O_CLOEXEC));
    // The kernel's mount table reports a change as an error condition, which is always watched.
    if (mountFd_) mountWatch_ = reactor_.watch(mountFd_.get(), 0, [this](unsigned) { checkMountTable(); });
    // Reached both when the open failed and when the reactor refused the descriptor. The timer
    // reads by path, so it needs no open file.
    if (!mountWatch_) {
        mountFd_.reset();
        mountTimer_ = reactor_.startTimer(options_.mountPoll, true, [this] { checkMountTable(); });
    }
}

void DeviceWatcher::checkMountTable() {
    std::string text = readText(options_.mountTable);
    // The timer also fires when nothing has changed, so only a different text counts.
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
        // Behind "disk:" stands the folder, so "disk:/mnt/card" gives "/mnt/card"; any other port
        // needs no folder watch.
        if (port->rfind("disk:", 0) != 0) return;
        path = port->substr(5);
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    platform::PathParts parts = platform::splitPath(path);
    // inotify reports whole names, so the extension is joined on again. The parent is watched
    // because the folder itself may not exist yet.
    cameraName_ = parts.baseName + parts.extension;
    std::string parent = parts.folder.empty() ? "." : parts.folder;
    inotifyFd_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotifyFd_) return;
    if (::inotify_add_watch(inotifyFd_.get(), parent.c_str(),
                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR) < 0 ||
        !(inotifyWatch_ = reactor_.watch(inotifyFd_.get(), platform::Reactor::Readable, [this](unsigned) { readInotify(); })))
        inotifyFd_.reset();
}

void DeviceWatcher::readInotify() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t n = ::read(inotifyFd_.get(), buffer, sizeof buffer);
        if (n <= 0) return;
        for (char* at = buffer; at < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            // The name is padded with zeros up to len, so it is compared as a C string; events for
            // its neighbours are passed over.
            if (event->len > 0 && cameraName_ == event->name) changed();
            // len includes the padding, which puts the next event at the right place.
            at += sizeof(inotify_event) + event->len;
        }
    }
}

}  // namespace camlink
