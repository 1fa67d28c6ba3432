#pragma once
// The "drives" of the folder picker: the mounted file systems a user keeps files on (the
// root, home, removable media, network shares), not the kernel's pseudo file systems nor
// the system's own mounts below /proc, /sys, /dev, /run, /boot, /snap, /var and the like. Each
// has the drive type number the picker shows, its mount point as root and a display name.
#include <string>
#include <string_view>
#include <vector>

namespace pinftpd {

// The drive types as their numbers are written into the drive list.
enum DriveType : int {
    DriveUnknown = 0,
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCdRom = 5,
};

struct Drive {
    std::string root;  // the mount point
    int type = DriveFixed;
    std::string name;  // the volume label, else the mount point's folder name; "" for an unlabelled "/"
    bool operator==(const Drive&) const = default;
};

// Where the mount table, the block devices' attributes and the volume labels are read;
// tests point these at files of their own.
struct DriveSources {
    std::string mountTable = "/proc/self/mountinfo";
    std::string sysfsRoot = "/sys";
    std::string labelFolder = "/dev/disk/by-label";
};

// The drives in the order of their roots. The file system holding "/" is always one of
// them, also when the mount table cannot be read.
std::vector<Drive> mountedDrives(const DriveSources& sources);

// The index of the drive holding `path`: the one with the longest root that is `path`
// itself or one of its parent folders; -1 when none is.
int driveHolding(const std::vector<Drive>& drives, std::string_view path);

}  // namespace pinftpd
