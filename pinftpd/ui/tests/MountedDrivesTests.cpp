/*
 * Checks how the lines of a mount table become the drives the picker offers, and which drive a
 * path belongs to. The fixture builds a small sysfs and a label folder in a scratch folder, and
 * drivesOf writes a table beside them and reads it back, so the mounts of the machine play no
 * part. A line's device leads to a folder whose attributes tell the type of drive, and the links
 * in by-label supply names. The lookup by path is tested on a plain list without files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/testing/TestFiles.h"
#include "pinftpd/ui/MountedDrives.h"

namespace pinftpd {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScratchFolder;
using platform::testing::writeText;

constexpr const char* kRootLine = "28 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw";

// A small sysfs with a fixed disk, a USB stick, a card in a card reader and a CD drive, and
// the volume labels of two of them.
class MountedDrivesTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    DriveSources sources{folder / "mountinfo", folder / "sys", folder / "by-label"};

    void SetUp() override {
        disk("sda", "0", "0");
        partition("sda", "sda1", "8:1");
        partition("sda", "sda2", "8:2");
        fs::create_directories(folder / "sys/class/block");
        // The /home line carries the number 0:45, which has no entry in sys/dev/block. This link
        // leads to sda2 by its name instead.
        fs::create_symlink("../../devices/sda/sda2", folder / "sys/class/block/sda2");
        disk("sdb", "1", "0");
        partition("sdb", "sdb1", "8:17");
        // The removable flag is 0 here, as on the fixed disk, yet a card has to come out as
        // removable; the type "SD" is what sets the two apart.
        disk("mmcblk0", "0", "SD");
        partition("mmcblk0", "mmcblk0p1", "179:1");
        disk("sr0", "1", "5");
        deviceLink("sys/devices/sr0", "11:0");
        fs::create_directories(folder / "by-label");
        fs::create_symlink("../../sdb1", folder / "by-label/STICK");
        // A label's link name has its space written as \x20, so "Holiday\x202024" reads as
        // "Holiday 2024". The link targets are not created here, which leaves only the target's
        // name to match with the device.
        fs::create_symlink("../../mmcblk0p1", folder / "by-label/Holiday\\x202024");
    }

    void disk(const std::string& name, const std::string& removable, const std::string& type) {
        fs::create_directories(folder / ("sys/devices/" + name + "/device"));
        writeText(folder / ("sys/devices/" + name + "/removable"), removable + "\n");
        writeText(folder / ("sys/devices/" + name + "/device/type"), type + "\n");
    }
    // A partition's folder lies inside its disk's folder and has no removable or type file of its
    // own; those have to be read one level up.
    void partition(const std::string& disk, const std::string& name, const std::string& number) {
        const std::string path = "sys/devices/" + disk + "/" + name;
        fs::create_directories(folder / path);
        writeText(folder / (path + "/partition"), "1\n");
        deviceLink(path, number);
    }
    // The link's name is the major and minor number, the same text as the third field of a mount
    // line.
    void deviceLink(const std::string& device, const std::string& number) {
        fs::create_directories(folder / "sys/dev/block");
        fs::create_symlink(folder / device, folder / ("sys/dev/block/" + number));
    }
    // Overwrites the table on each call, so one test can try many tables on the same sysfs.
    std::vector<Drive> drivesOf(const std::string& table) {
        writeText(folder / "mountinfo", table);
        return mountedDrives(sources);
    }
};

struct MountCase {
    const char* name;
    const char* line;
    std::optional<Drive> drive;  // besides the root
};

TEST_F(MountedDrivesTest, MountLinesBecomeDrivesWithTheirTypeAndName) {
    // The stick's line has an extra field, shared:9, before the lone dash, so the file system type
    // has no fixed column. In "\0402024" the escape is the three octal digits 040, a space, and
    // 2024 is text. A root other than "/" does not rule a line out by itself: /@home is kept while
    // the bound /etc/hosts is dropped.
    const MountCase cases[] = {
        {"subvolume of a fixed disk", "30 28 0:45 /@home /home rw - btrfs /dev/sda2 rw",
         Drive{"/home", DriveFixed, "home"}},
        {"USB stick with a label", "31 28 8:17 / /media/me/sdb1 rw,nosuid shared:9 - vfat /dev/sdb1 rw",
         Drive{"/media/me/sdb1", DriveRemovable, "STICK"}},
        {"card with an escaped label and mount point",
         "32 28 179:1 / /media/me/Holiday\\0402024 rw - exfat /dev/mmcblk0p1 rw",
         Drive{"/media/me/Holiday 2024", DriveRemovable, "Holiday 2024"}},
        {"stick below /run/media", "33 28 8:17 / /run/media/me/STICK rw - vfat /dev/sdb1 rw",
         Drive{"/run/media/me/STICK", DriveRemovable, "STICK"}},
        {"CD by its file system", "34 28 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro",
         Drive{"/media/cdrom", DriveCdRom, "cdrom"}},
        {"DVD by its drive", "35 28 11:0 / /media/dvd ro - udf /dev/sr0 ro", Drive{"/media/dvd", DriveCdRom, "dvd"}},
        {"network share", "36 28 0:50 / /mnt/photos rw - nfs4 nas:/export/photos rw",
         Drive{"/mnt/photos", DriveRemote, "photos"}},
        {"share over ssh", "37 28 0:51 / /home/me/remote rw - fuse.sshfs me@host:/data rw",
         Drive{"/home/me/remote", DriveRemote, "remote"}},
        {"disk without sysfs entry", "38 28 259:3 / /data rw - xfs /dev/nvme0n1p3 rw",
         Drive{"/data", DriveFixed, "data"}},
        {"kernel's proc", "22 28 0:21 / /proc rw - proc proc rw", std::nullopt},
        {"kernel's sysfs", "23 28 0:22 / /sys rw - sysfs sysfs rw", std::nullopt},
        {"control groups", "42 32 0:39 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw", std::nullopt},
        {"memory file system outside the system folders", "43 28 0:60 / /mnt/ram rw - tmpfs tmpfs rw", std::nullopt},
        {"package image", "44 28 7:3 / /snap/core/1 ro - squashfs /dev/loop3 ro", std::nullopt},
        {"EFI partition", "45 28 8:1 / /boot/efi rw - vfat /dev/sda1 rw", std::nullopt},
        {"file bound into a container", "46 28 8:1 /etc/hosts /etc/hosts rw - ext4 /dev/sda1 rw", std::nullopt},
    };
    for (const MountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table starts with the root line each time, so the system drive, which has no name,
        // comes first in the result.
        std::vector<Drive> expected{Drive{"/", DriveFixed, ""}};
        if (c.drive) expected.push_back(*c.drive);
        EXPECT_EQ(drivesOf(std::string(kRootLine) + "\n" + c.line + "\n"), expected);
    }
}

// The root line stands last in the table but first in the result. The tmpfs mounted on /mnt/stick
// hides the stick and is no drive itself, so that root vanishes altogether. The malformed line is
// skipped without losing the lines after it.
TEST_F(MountedDrivesTest, DrivesComeInTheOrderOfTheirRootsAndALaterMountHidesAnEarlierOne) {
    const std::vector<Drive> drives = drivesOf(
        "36 28 0:50 / /mnt/photos rw - nfs4 nas:/export rw\n"
        "31 28 8:17 / /mnt/stick rw - vfat /dev/sdb1 rw\n"
        "47 28 0:61 / /mnt/stick rw - tmpfs tmpfs rw\n"  // hides the stick
        "30 28 0:45 /@home /home rw - btrfs /dev/sda2 rw\n"
        "malformed line\n" +
        std::string(kRootLine) + "\n");
    std::vector<std::string> roots;
    for (const Drive& d : drives) roots.push_back(d.root);
    EXPECT_EQ(roots, (std::vector<std::string>{"/", "/home", "/mnt/photos"}));
}

TEST_F(MountedDrivesTest, TheRootIsADriveEvenWithoutAReadableMountTable) {
    // Nothing creates this file, so there is no table to read, and the list must still hold the
    // system drive.
    sources.mountTable = folder / "missing";
    EXPECT_EQ(mountedDrives(sources), (std::vector<Drive>{Drive{"/", DriveFixed, ""}}));
    // A root on a memory file system (a live system) is still the system drive.
    EXPECT_EQ(drivesOf("1 0 0:2 / / rw - tmpfs rootfs rw\n"), (std::vector<Drive>{Drive{"/", DriveFixed, ""}}));
}

TEST(DriveHolding, TheLongestRootThatIsAParentFolderWins) {
    const std::vector<Drive> drives{
        {"/", DriveFixed, ""}, {"/home", DriveFixed, "home"}, {"/home/me/card", DriveRemovable, "card"}};
    // "/homework" begins with the text "/home" but is not below that folder, so it belongs to "/".
    // "/home/me/card/DCIM" lies below all three roots and the longest, index 2, wins. A relative
    // path lies below none of them and gives -1.
    const std::pair<const char*, int> cases[] = {
        {"/", 0},         {"/etc/fstab", 0},         {"/home", 1},     {"/home/", 1}, {"/home/me", 1},
        {"/homework", 0}, {"/home/me/card/DCIM", 2}, {"relative", -1},
    };
    for (const auto& [path, index] : cases) EXPECT_EQ(driveHolding(drives, path), index) << path;
}

}  // namespace
}  // namespace pinftpd
