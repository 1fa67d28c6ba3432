#pragma once
// Whether the camera is attached: its USB device (by the driver's USB ids) or a card folder.
#include <string>

#include "camlink/CameraFolder.h"

namespace camlink {

inline constexpr int kCameraPresent = 1;
inline constexpr int kCameraAbsent = 2;

// kCameraPresent when a USB device under <sysfsRoot>/bus/usb/devices has the vendor and
// product id of one of the driver's "USBID" values ("VID_xxxx&PID_xxxx"), or when the card
// stand-in has a folder to open (VEXLO_CAMERA, or a mounted volume with DCIM/); else
// kCameraAbsent.
int cameraPresent(const SystemSources& sources = {});

// True when a USB device with the ids of `usbId` ("VID_04B0&PID_0102", any case) is attached.
bool usbDevicePresent(const std::string& usbId, const std::string& sysfsRoot);

}  // namespace camlink
