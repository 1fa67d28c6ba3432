#pragma once
// The camera's driver on this platform: its registration in the machine hive (the keys the
// camera link's port discovery reads: "Software\Vexlo\Vcom" and the port instance under
// "System\CurrentControlSet\Enum\USB") and the device rule that names its port in the device
// folder and gives the user at the seat access to it.
#include <memory>

namespace rescue {

// CheckCameraDriver
inline constexpr int kDriverInstalled = 0;
inline constexpr int kDriverDamaged = 1;        // some of it is there, but not as installed
inline constexpr int kDriverNothingToClear = 50;

// The repairs (ClearCameraDriver, DeleteCameraDriver, FinishDriverCleanup).
inline constexpr int kRepairDone = 0;
inline constexpr int kRepairNotPermitted = 1;  // the user was not allowed, or dismissed the request
inline constexpr int kRepairNoPkexec = 2;      // the system's files need rights, and pkexec is missing
inline constexpr int kRepairFailed = 3;        // a file could not be written or removed

class IDrvCheck {
public:
    virtual ~IDrvCheck() = default;
    virtual int CheckCameraDriver() = 0;
    // Removes the device rule and the port instances, so that the next installation starts fresh.
    virtual int ClearCameraDriver() = 0;
    // Removes the registration as well.
    virtual int DeleteCameraDriver() = 0;
    // Installs the registration and the rule as shipped, and has the device manager reload.
    virtual int FinishDriverCleanup() = 0;
};

// The repairs write the system's files directly when this process may, else through
// pkexec and the helper pinovarescue-driver in the program folder.
std::unique_ptr<IDrvCheck> makeDrvCheck();

}  // namespace rescue
