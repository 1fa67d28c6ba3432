#pragma once
// Which folder is the camera's memory: a folder named by VEXLO_CAMERA, a folder set for the
// port or the LAN address in the settings store, or a mounted card volume with DCIM/.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace camlink {

// Where the system's mount table and volume ids are read; tests point these at files of their own.
struct SystemSources {
    std::string mountTable = "/proc/self/mountinfo";
    std::string uuidFolder = "/dev/disk/by-uuid";
    std::string sysfsRoot = "/sys";
};

// The folder of the camera on `port`: VEXLO_CAMERA when it names a folder (any port); else the
// folder in HKEY_CURRENT_USER "Software\Vexlo\CamLink\Ports", value "COM<port>"; else, with a
// LAN address, the folder in "Software\Vexlo\CamLink\Lan", value named by the address; else
// the first mounted block-device volume whose root holds DCIM/. None when there is no camera.
std::optional<std::string> cameraFolderForPort(std::uint16_t port, std::string_view lanAddress,
                                               const SystemSources& sources);

// The libgphoto2 port that VEXLO_CAMERA names in the form "gphoto2:PORT" ("gphoto2:usb:",
// "gphoto2:usb:001,007", "gphoto2:disk:/path"); none when it names no such camera.
std::optional<std::string> namedGphotoPort();

// True when VEXLO_CAMERA names a folder or a mounted volume holds DCIM/.
bool cardFolderAvailable(const SystemSources& sources);

// The card id of a camera folder: the file-system UUID of the volume when the folder is a
// mount point (dashes left out, upper case), else a stable hash of its real path; at most 17
// characters.
std::string volumeCardId(const std::string& folder, const SystemSources& sources);

}  // namespace camlink
