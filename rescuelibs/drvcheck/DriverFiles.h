#pragma once
// The driver's files themselves, read and changed in this process: what the check and the
// privileged helper share.
#include <string>

namespace rescue {

enum class DriverOperation { Clear, Delete, Finish };

// The device rule's place below the system root: the one the repairs write (in /etc), and the
// one the package installs (in /usr/lib), which the first one overrides.
std::string deviceRulePath();
std::string packagedRulePath();

int inspectCameraDriver();  // a CheckCameraDriver result

// True when done. Finish also asks the device manager to reload its rules on a real root.
bool runDriverOperation(DriverOperation operation);

// Whether this process may write every file the operations change.
bool mayWriteDriverFiles();

}  // namespace rescue
