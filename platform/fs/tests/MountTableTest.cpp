/*
 * Feeds readMountTable a handwritten table in the layout of Linux's mountinfo and checks which
 * entries come back. Malformed lines are dropped without ending the read, and a mount hidden by a
 * later one is left out.
 */
#include "platform/fs/MountTable.h"

#include <gtest/gtest.h>

#include "platform/testing/TestFiles.h"

namespace platform {
namespace {

TEST(MountTable, ReadsTheVisibleMountsWithTheirEscapesUndone) {
    testing::ScratchFolder folder;
    const std::string table = folder.path() + "/mountinfo";
    // The doubled backslash puts \040 into the file, the octal escape for a space.
    testing::writeText(table,
                       "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                       "30 22 0:5 / /proc rw - proc proc rw\n"
                       "41 22 8:17 / /media/me/MY\\040CARD rw,nosuid shared:9 master:2 - vfat /dev/sdb1 rw\n"
                       "not a mount line\n"
                       "42 22 bad / /broken rw - ext4 /dev/sdc1 rw\n"
                       "43 22 8:33 / /mnt/no-separator rw ext4 /dev/sdd1 rw\n"
                       "44 22 0:50 / /media/me/MY\\040CARD rw - nfs4 server:/export rw\n");

    const std::vector<MountEntry> mounts = readMountTable(table);

    // Of seven lines, three are malformed (plain text, a bad device number, no " - " separator)
    // and one is hidden, which leaves three.
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].type, "ext4");
    EXPECT_EQ(mounts[0].source, "/dev/sda1");
    EXPECT_EQ(mounts[0].major, 8u);
    EXPECT_EQ(mounts[0].minor, 1u);
    EXPECT_EQ(mounts[1].mountPoint, "/proc");
    // The later mount on the card's folder hides the card.
    EXPECT_EQ(mounts[2].mountPoint, "/media/me/MY CARD");
    EXPECT_EQ(mounts[2].type, "nfs4");
    EXPECT_EQ(mounts[2].source, "server:/export");
}

TEST(MountTable, AMissingTableHasNoMounts) {
    // An unreadable table gives an empty list, not an exception.
    EXPECT_TRUE(readMountTable("/nonexistent/mountinfo").empty());
}

}  // namespace
}  // namespace platform
