#pragma once
// Finding the COM port of the camera's virtual port driver: the driver's USB ids in
// HKEY_LOCAL_MACHINE "Software\Vexlo\Vcom", the port name of each id, and its number.
#include <cstdint>
#include <string>
#include <vector>

#include "camlink/CamTypes.h"

namespace camlink {

// Empties `ids` and fills it with the "USBID" value of every sub-key of the driver's key.
// True when the key opened (also when it holds no ids), false when it does not exist.
bool refillIdList(std::vector<std::string>& ids);

// The port name of list entry `index`: the 9x bus driver's "PortName" when its key exists;
// else the "Device Parameters\PortName" of the first instance of the USB id whose device
// opens or is busy, else of the last instance read; "" when the id has no key.
std::string portNameOfEntry(const std::vector<std::string>& ids, std::size_t index);

// The port number of list entry `index` into params.port. False to skip the entry (no name,
// or a number outside 1 to 256); true without a change for a name that is not "COM<n>".
bool comPortOfEntry(const std::vector<std::string>& ids, std::size_t index, CommPortParams& params);

// The device path of a COM port: "COM<n>" for 1 to 9, "\\.\COM<n>" above.
std::string comDevicePath(int portNumber);

enum class DeviceProbe { Opened, AccessDenied, Failed };

// Opens the device named `portName` in the device folder (VEXLO_DEVICE_DIR, else /dev/vexlo/)
// for reading and writing, exclusively, existing only, and closes it again. A device that is
// busy, locked by another process or not ours to open is AccessDenied.
DeviceProbe probeComDevice(const std::string& portName);

}  // namespace camlink
