#pragma once
// The wizard's INI file "PinovaRescue.ini" in the current folder: section "action_mode", key
// "del_driver", an integer that chooses how the driver is removed; 0 when the file or the key
// is missing.
#include <string>

namespace pinovarescue {

inline constexpr const char* kIniFileName = "PinovaRescue.ini";

// The INI file in the process's current folder.
std::string iniFilePath();

// "del_driver" of `path` as a profile integer is read: the leading decimal number (with its
// sign) of the value, 0 for a value that does not begin with one.
int readRemovalMode(const std::string& path);

}  // namespace pinovarescue
