/*
 * Turns the system's mount table into the drives offered to the user and finds the drive a path
 * belongs to. Each mount is filtered by type and mount point, matched to its block device's folder
 * in sysfs, and given a type and a label from there. Failed lookups yield empty values rather than
 * exceptions, so a missing attribute or label costs detail but not the drive. The finished list is
 * sorted by root, and its indices are what driveHolding() returns.
 */
#include "pinftpd/ui/MountedDrives.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/fs/MountTable.h"

namespace pinftpd {
namespace {

namespace fs = std::filesystem;

// Kernel file systems that hold no user files.
constexpr std::string_view pseudoTypes[] = {
    "proc",   "sysfs",   "devtmpfs",  "devpts",   "tmpfs",      "ramfs",    "cgroup",   "cgroup2",
    "mqueue", "hugetlbfs", "debugfs", "tracefs",  "securityfs", "pstore",   "bpf",      "configfs",
    "fusectl", "binfmt_misc", "autofs", "efivarfs", "rpc_pipefs", "nsfs",   "selinuxfs", "nfsd"};

// Compared whole with the mount's type, so a FUSE file system counts as remote only when its full
// name stands here.
constexpr std::string_view remoteTypes[] = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "9p", "glusterfs", "davfs",
    "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.glusterfs"};

// Folders whose mounts are the system's own (package images, boot and EFI partitions,
// runtime folders). Desktops mount removable media below /media, /run/media or /mnt.
constexpr std::string_view systemFolders[] = {"/proc", "/sys", "/dev", "/run", "/boot",
                                              "/efi",  "/snap", "/var", "/etc", "/usr"};

template <std::size_t N>
bool contains(const std::string_view (&list)[N], std::string_view value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

bool isUnder(std::string_view path, std::string_view folder) {
    // The slash test keeps "/runner" from counting as below "/run". The index is in range because
    // a path equal to the folder has already matched. `folder` must not end in a slash, so "/"
    // cannot be passed here; driveHolding() treats it separately.
    return path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
}

bool isSystemMount(std::string_view mountPoint) {
    // Has to come first, since "/run" in the list below would also match removable media.
    if (isUnder(mountPoint, "/run/media")) return false;
    return std::any_of(std::begin(systemFolders), std::end(systemFolders),
                       [&](std::string_view folder) { return isUnder(mountPoint, folder); });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Volume label links write blanks, slashes and other awkward bytes as \xHH.
std::string unescapeHex(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // An escape needs three more characters after the backslash. "My\x20Disk" becomes "My
        // Disk": i moves on by 3 and the loop adds 1, passing all four characters. An incomplete
        // or malformed escape is copied as it stands.
        const int high = i + 3 < name.size() ? hexValue(name[i + 2]) : -1;
        const int low = i + 3 < name.size() ? hexValue(name[i + 3]) : -1;
        if (name.substr(i, 2) == "\\x" && high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    // A file that cannot be opened leaves the line empty, which matches none of the values
    // driveType() looks for.
    std::getline(in, line);
    return line;
}

// The block device's folder in sysfs; empty for a file system without one.
fs::path deviceFolder(const platform::MountEntry& mount, const DriveSources& sources) {
    std::error_code error;
    fs::path folder;
    // The entry, such as "8:1", is a link; canonical() follows it to the real folder, whose name
    // is the kernel's device name and whose parent is the disk when the device is a partition.
    // driveType() and volumeLabel() rely on both.
    if (mount.major != 0) {
        folder = fs::canonical(fs::path(sources.sysfsRoot) / "dev/block" /
                                   (std::to_string(mount.major) + ":" + std::to_string(mount.minor)),
                               error);
    } else if (mount.source.starts_with("/dev/")) {
        // File systems such as btrfs report a device number of their own; the source names the device.
        const fs::path device = fs::canonical(mount.source, error);
        // Following the link turns a name below /dev/mapper into the kernel's name, such as dm-0,
        // which class/block uses. If that fails, the last part of the source is tried; the next
        // call sets `error` anew.
        const std::string name = (error ? fs::path(mount.source) : device).filename().string();
        folder = fs::canonical(fs::path(sources.sysfsRoot) / "class/block" / name, error);
    }
    return error ? fs::path() : folder;
}

int driveType(const platform::MountEntry& mount, const fs::path& device) {
    // The file system type decides first, because network mounts have no block device to ask.
    if (contains(remoteTypes, mount.type)) return DriveRemote;
    if (mount.type == "iso9660") return DriveCdRom;
    if (device.empty()) return DriveFixed;
    std::error_code error;
    // A partition has a "partition" file, while the attributes read below belong to the whole
    // disk: for sda1 they are in the parent folder, sda.
    const fs::path disk = fs::exists(device / "partition", error) ? device.parent_path() : device;
    const std::string kind = firstLine(disk / "device/type");  // SCSI peripheral type, or the card's kind
    // Tested before "removable", which optical drives commonly report as 1 too.
    if (kind == "5") return DriveCdRom;
    if (firstLine(disk / "removable") == "1" || kind == "SD" || kind == "MMC") return DriveRemovable;
    return DriveFixed;
}

std::string volumeLabel(const fs::path& device, const DriveSources& sources) {
    if (device.empty()) return {};
    const fs::path kernelName = device.filename();
    std::error_code error;
    for (fs::directory_iterator it(sources.labelFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(it->path(), linkError);
        // Label links are relative, such as "../../sda1", so only the last part is compared with
        // the device's name.
        if (!linkError && target.filename() == kernelName) return unescapeHex(it->path().filename().string());
    }
    return {};
}

}  // namespace

std::vector<Drive> mountedDrives(const DriveSources& sources) {
    std::vector<Drive> drives;
    for (const platform::MountEntry& mount : platform::readMountTable(sources.mountTable)) {
        const bool root = mount.mountPoint == "/";
        // The root is kept whatever its type, for example when a live system runs from tmpfs.
        if (!root && (contains(pseudoTypes, mount.type) || isSystemMount(mount.mountPoint))) continue;
        const fs::path device = deviceFolder(mount, sources);
        Drive drive{mount.mountPoint, driveType(mount, device), volumeLabel(device, sources)};
        if (drive.name.empty()) drive.name = fs::path(mount.mountPoint).filename().string();
        drives.push_back(std::move(drive));
    }
    // Covers an empty or unreadable table, so that callers find a drive for every absolute path.
    if (driveHolding(drives, "/") < 0) drives.push_back(Drive{"/", DriveFixed, ""});
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.root < b.root; });
    return drives;
}

int driveHolding(const std::vector<Drive>& drives, std::string_view path) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(drives.size()); ++i) {
        const std::string& root = drives[i].root;
        const bool holds = root == "/" ? path.starts_with('/') : isUnder(path, root);
        // With roots "/" and "/home", both hold "/home/data" and the longer one wins, while
        // "/homework" belongs to "/". A relative or empty path has no drive.
        if (holds && (best < 0 || root.size() > drives[best].root.size())) best = i;
    }
    return best;
}

}  // namespace pinftpd
