#pragma once
// The driver's files themselves, read and changed in this process: what the check and the
// privileged helper share.
#include <string>

namespace rescue {

enum class DriverOperation { Clear, Delete, Finish };

// The device rule's place below the system root.
std::string deviceRulePath();

int inspectCameraDriver();  // a CheckCameraDriver result

// True when done. Finish also asks the device manager to reload its rules on a real root.
bool runDriverOperation(DriverOperation operation);

// Whether this process may write every file the operations change.
bool mayWriteDriverFiles();

}  // namespace rescue
