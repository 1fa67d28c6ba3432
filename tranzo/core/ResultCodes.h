#pragma once
// Process exit codes of Tranzo. Scripts and other programs test for these numbers, so they
// never change. Windowed mode always ends with kSuccess.
#include <string>

namespace tranzo {

enum ResultCode : int {
    kSuccess = 0,
    kCameraRefusedPc = 1,        // the camera answered a receive with -159
    kNoResources = 1000,         // program path or temporary folder unavailable, job not created
    kDiskFull = 1001,            // not enough free space, size unknown, or the disk filled up
    kWriteProtected = 1002,      // destination cannot be created or written
    kNoDestination = 1004,       // silent mode without a usable destination
    kAlreadyRunning = 1005,      // another instance of the same mode runs
    kDestinationMissing = 1006,  // the destination folder is gone when the run starts
    kForeignFormat = 1007,       // the camera answered a receive with -185
    kNoConnection = 1009,        // the connection to the camera could not be opened
    kNotConnected = 1010,        // a step needs an open connection and there is none
    kOverlapMode = 1011,         // repeat-suppression mode could not be read or set
    kCameraIdUnreadable = 1012,
    kCardIdUnreadable = 1013,
    kComparingDateFailed = 1014,  // comparing date could not be set or read
    kFileCountUnreadable = 1015,
    kReceiveFailed = 1016,        // any other receive failure
    kFileDateUnreadable = 1017,   // camera date of a file without inner date
    kExifFailed = 1018,           // extraction or writing failed, or a needed part is missing
    kBadArgument = 1020,          // unusable destination, settings, connection kind or name
};

// A result code and what it is about (a folder, a camera file; may be empty), for the one
// line a failed run prints.
struct Outcome {
    int code = kSuccess;
    std::string subject;
};

// The exit status a shell sees: the kernel keeps the low 8 bits, so 1009 arrives as 241.
constexpr int shellStatus(int code) { return code & 0xFF; }

// "tranzo: <what failed>: <subject> (code 1002; the shell sees 234)".
std::string failureMessage(const Outcome& outcome);
// One line per code: the code, what the shell sees in brackets, and what it means.
std::string exitStatusList();

}  // namespace tranzo
