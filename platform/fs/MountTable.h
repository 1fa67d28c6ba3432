#pragma once
// The mounted file systems as the kernel lists them in /proc/self/mountinfo.
#include <string>
#include <vector>

namespace platform {

struct MountEntry {
    unsigned major = 0;  // device number of the file system
    unsigned minor = 0;
    std::string mountPoint;  // escapes (\040 for a blank, ...) already undone
    std::string type;        // file-system type: ext4, vfat, nfs4, fuse.sshfs, ...
    std::string source;      // /dev/sdb1, server:/export, ...
};

// The visible mounts of a table in mountinfo form, in the table's order; a later mount on
// the same point hides the earlier one. Unreadable or malformed lines are passed over.
std::vector<MountEntry> readMountTable(const std::string& path = "/proc/self/mountinfo");

}  // namespace platform
