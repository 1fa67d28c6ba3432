/*
 * Answers whether a camera is attached by comparing the driver's USB ids with the devices listed
 * in sysfs. Only when none of them matches does it ask for a card folder, and either finding
 * counts as present.
 */
#include "camlink/CameraPresence.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "camlink/PortDiscovery.h"
#include "platform/text/Ascii.h"

namespace camlink {
namespace {

namespace fs = std::filesystem;

struct UsbIds {
    unsigned vendor = 0;
    unsigned product = 0;
};

// The 17 characters are "VID_", four digits, "&PID_" and four digits, which puts the vendor at
// offset 4 and the product at 13.
std::optional<UsbIds> parseUsbId(const std::string& id) {
    UsbIds ids;
    char tail = 0;
    if (id.size() != 17 || !platform::ascii::startsWithNoCase(id, "VID_") ||
        !platform::ascii::equalsNoCase(std::string_view(id).substr(8, 5), "&PID_"))
        return std::nullopt;
    // The product scan must return exactly 1: a character left over after the hex digits would
    // land in tail and make it 2.
    if (std::sscanf(id.c_str() + 4, "%4x", &ids.vendor) != 1 || std::sscanf(id.c_str() + 13, "%4x%c", &ids.product, &tail) != 1)
        return std::nullopt;
    return ids;
}

// None when the file is missing, as it is for the USB interfaces that sysfs lists beside the
// devices.
std::optional<unsigned> hexFile(const fs::path& path) {
    std::ifstream in(path);
    std::string text;
    unsigned value = 0;
    if (!(in >> text) || std::sscanf(text.c_str(), "%x", &value) != 1) return std::nullopt;
    return value;
}

}  // namespace

bool usbDevicePresent(const std::string& usbId, const std::string& sysfsRoot) {
    auto wanted = parseUsbId(usbId);
    if (!wanted) return false;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop just ends
    // and the answer is false.
    for (fs::directory_iterator it(fs::path(sysfsRoot) / "bus/usb/devices", error), end; !error && it != end;
         it.increment(error)) {
        auto vendor = hexFile(it->path() / "idVendor");
        auto product = hexFile(it->path() / "idProduct");
        if (vendor && product && *vendor == wanted->vendor && *product == wanted->product) return true;
    }
    return false;
}

int cameraPresent(const SystemSources& sources) {
    std::vector<std::string> ids;
    refillIdList(ids);
    for (const std::string& id : ids)
        if (usbDevicePresent(id, sources.sysfsRoot)) return kCameraPresent;
    return cardFolderAvailable(sources) ? kCameraPresent : kCameraAbsent;
}

}  // namespace camlink
