/*
 * Finds the port of a device through the registry and tests whether its device file can be opened.
 * refillIdList collects the USB ids first; the caller passes that list and an index to
 * comPortOfEntry, which gets the name from portNameOfEntry and turns it into a number. While
 * choosing among several instances of a device, portNameOfEntry calls probeComDevice.
 */
#include "camlink/PortDiscovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>

#include "platform/fs/PathNames.h"
#include "platform/fs/UniqueFd.h"
#include "platform/registry/Registry.h"
#include "platform/text/Ascii.h"

namespace camlink {
namespace {

using platform::Access;
using platform::Hive;
using platform::RegKey;
using platform::RegStatus;

constexpr std::size_t kNameLimit = 260;

bool openKey(std::string_view path, RegKey& key) {
    return RegKey::open(Hive::LocalMachine, path, Access::Read, key) == RegStatus::Ok;
}

// A string value, refused when it would not fit the 260-byte buffer of the driver's readers.
bool readString(const RegKey& key, std::string_view name, std::string& out) {
    // Reading into a local first keeps `out` unchanged on failure, so callers can rely on their
    // empty string staying empty.
    std::string value;
    if (key.queryString(name, value) != RegStatus::Ok || value.size() >= kNameLimit) return false;
    out = value;
    return true;
}

std::string deviceFolder() {
    const char* folder = std::getenv("VEXLO_DEVICE_DIR");
    return (folder && *folder) ? folder : "/dev/vexlo/";
}

bool startsWithCom(const std::string& name) { return platform::ascii::startsWithNoCase(name, "COM"); }

}  // namespace

// Unusable subkeys are skipped, so an index into `ids` counts accepted ids, not registry subkeys.
// True can still come with an empty list.
bool refillIdList(std::vector<std::string>& ids) {
    ids.clear();
    RegKey driver;
    if (!openKey("Software\\Vexlo\\Vcom", driver)) return false;
    std::string name;
    for (std::size_t i = 0; driver.subKeyAt(i, name) == RegStatus::Ok; ++i) {
        RegKey sub;
        std::string id;
        if (name.size() < kNameLimit && openKey(driver.path() + "\\" + name, sub) && readString(sub, "USBID", id))
            ids.push_back(id);
    }
    return true;
}

std::string portNameOfEntry(const std::vector<std::string>& ids, std::size_t index) {
    std::string name;
    RegKey bus;
    // When this key opens it decides alone: `ids` and `index` are ignored, and a missing PortName
    // gives an empty name.
    if (openKey("Enum\\VexloBus\\NP1\\0", bus)) {
        readString(bus, "PortName", name);
        return name;
    }
    if (index >= ids.size()) return name;
    RegKey device;
    if (!openKey("System\\CurrentControlSet\\Enum\\USB\\" + ids[index], device)) return name;
    std::string instance;
    for (std::size_t i = 0; device.subKeyAt(i, instance) == RegStatus::Ok; ++i) {
        RegKey parameters;
        std::string portName;
        if (!openKey(device.path() + "\\" + instance + "\\Device Parameters", parameters) ||
            !readString(parameters, "PortName", portName))
            continue;
        // Stored before the probe, so that if no instance opens, the last name read is returned. A
        // busy port also ends the search: with COM3 failing and COM7 denied, the result is COM7.
        name = portName;
        if (!startsWithCom(name) || name.size() < 4) break;
        // The long-name form is what the original system opens; here the device file carries
        // the port name in the device folder.
        if (probeComDevice(name) != DeviceProbe::Failed) break;
    }
    return name;
}

bool comPortOfEntry(const std::vector<std::string>& ids, std::size_t index, CommPortParams& params) {
    std::string name = portNameOfEntry(ids, index);
    if (name.empty()) return false;
    // A name of another kind counts as success but leaves params.port as the caller set it.
    if (!startsWithCom(name) || name.size() < 4) return true;
    int number = std::atoi(name.c_str() + 3);
    if (number < 1 || number > 256) return false;
    params.port = static_cast<std::uint16_t>(number);
    return true;
}

std::string comDevicePath(int portNumber) {
    char path[32];
    // Windows opens ports above 9 only through the device prefix: 9 gives COM9, 10 gives
    // \\.\COM10.
    std::snprintf(path, sizeof path, portNumber > 9 ? "\\\\.\\COM%d" : "COM%d", portNumber);
    return path;
}

DeviceProbe probeComDevice(const std::string& portName) {
    // Refusing slashes and dot names keeps the path inside the device folder.
    if (portName.empty() || portName.find('/') != std::string::npos || portName == "." || portName == "..")
        return DeviceProbe::Failed;
    std::string path = platform::joinPath(deviceFolder(), portName);
    // O_NONBLOCK avoids waiting for a carrier signal, and O_NOCTTY keeps the port from becoming
    // the controlling terminal.
    const platform::UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return (errno == EBUSY || errno == EACCES || errno == EPERM) ? DeviceProbe::AccessDenied : DeviceProbe::Failed;
    // Unshared: another process holding the port's lock makes it busy.
    const bool locked = ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    return locked ? DeviceProbe::AccessDenied : DeviceProbe::Opened;
}

}  // namespace camlink
