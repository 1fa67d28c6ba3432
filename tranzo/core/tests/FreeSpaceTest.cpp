/*
 * Checks when FreeSpace asks the system for the free space of a folder and when it relies on an
 * earlier answer. Disk supplies the answers through a callback and counts the calls, so a test can
 * change the free space between files and see whether the change is noticed.
 */
#include "tranzo/core/FreeSpace.h"

#include <gtest/gtest.h>

#include <vector>

namespace tranzo {
namespace {

constexpr std::uint64_t kMiB = 1 << 20;

// A destination whose free space the test sets, counting the questions asked of it.
struct Disk {
    std::uint64_t free = 0;
    int asked = 0;
    FreeSpace space() {
        // The callback holds a pointer to this Disk, which must therefore outlive the FreeSpace
        // and stay at its address.
        return FreeSpace("/dest", [this](const std::string& folder) {
            EXPECT_EQ(folder, "/dest");
            ++asked;
            return free;
        });
    }
};

TEST(FreeSpaceTest, FarFromFullTheSystemIsAskedOncePerRunOfFilesAndCloseToFullForEveryFile) {
    Disk disk{10'000 * kMiB};
    FreeSpace space = disk.space();
    for (int file = 0; file < 640; ++file) ASSERT_TRUE(space.fits(100 * 1024));  // 62.5 MiB
    EXPECT_EQ(disk.asked, 1);
    // File 656 takes the total past 64 MiB, which brings the second question.
    for (int file = 0; file < 20; ++file) ASSERT_TRUE(space.fits(100 * 1024));
    EXPECT_EQ(disk.asked, 2) << "asked again after 64 MiB";

    // Assigning keeps the address the callback uses and sets the count back to 0.
    disk = Disk{65 * kMiB};
    space = disk.space();
    ASSERT_TRUE(space.fits(kMiB));
    ASSERT_TRUE(space.fits(kMiB));
    EXPECT_EQ(disk.asked, 2) << "within 64 MiB of full, each file gets a fresh answer";
    disk.free = 3 * kMiB;  // someone else wrote meanwhile
    // A file that fills the space exactly still fits.
    EXPECT_TRUE(space.fits(3 * kMiB));
    disk.free = 2 * kMiB;
    EXPECT_FALSE(space.fits(3 * kMiB));
}

TEST(FreeSpaceTest, NoFileFitsWhereTheSpaceIsUnknownOrNoneIsLeft) {
    struct Case {
        std::uint64_t free;
        std::uint64_t size;
        bool fits;
    };
    // A free space of 0 refuses even an empty file, while a single free byte admits one.
    for (const Case c : std::vector<Case>{{0, 0, false}, {0, 1, false}, {1, 0, true}, {kMiB, kMiB, true},
                                          {kMiB, kMiB + 1, false}, {100 * kMiB, 101 * kMiB, false}}) {
        Disk disk{c.free};
        EXPECT_EQ(disk.space().fits(c.size), c.fits) << c.free << " free, " << c.size << " wanted";
    }
}

}  // namespace
}  // namespace tranzo
