/*
 * Checks that opening a folder relative to a base descriptor cannot end up outside that base. One
 * table of paths runs through both openFolderBeneath and openFolderBeneathByWalk, and inode
 * numbers tell which folder was reached.
 */
#include "platform/fs/Beneath.h"

#include "platform/testing/TestFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::ScratchFolder;

// The inode of an open folder, to see which folder a descriptor reached.
ino_t inodeOf(int fd) {
    // Answers 0 when the folder cannot be examined, as does the overload for paths below.
    struct stat st{};
    return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}
ino_t inodeOf(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(Beneath, PathsStayBelowTheBaseWhateverTheyName) {
    ScratchFolder scratch;
    const std::string root = scratch / "root";
    std::filesystem::create_directories(root + "/DCIM/100");
    std::filesystem::create_directories(scratch / "outside");
    std::filesystem::create_directory_symlink(scratch / "outside", root + "/away");   // leads out
    std::filesystem::create_directory_symlink("DCIM/100", root + "/latest");           // stays inside
    // O_PATH gives a descriptor that serves as a starting point for lookups without opening the
    // folder for reading.
    const UniqueFd baseFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(baseFd);
    const int base = baseFd.get();

    struct Case {
        const char* path;
        std::string reached;  // "" when refused
        bool followsInsideLinks;  // only openat2 follows a link that stays below the base
    };
    // Empty components, "." and leading or trailing slashes add nothing, so "/" means the base
    // itself and not the system's root. "DCIM/../.." climbs one level more than it went down and
    // is refused.
    const Case cases[] = {
        {"", root, false},
        {"/DCIM//100/", root + "/DCIM/100", false},
        {"DCIM/./100", root + "/DCIM/100", false},
        {"/", root, false},
        {"DCIM/../..", "", false},
        {"..", "", false},
        {"away", "", false},
        {"missing", "", false},
        {"latest", root + "/DCIM/100", true},
    };
    for (const Case& c : cases) {
        for (bool kernel : {true, false}) {
            BeneathResult opened = kernel ? openFolderBeneath(base, c.path) : openFolderBeneathByWalk(base, c.path);
            // "latest" points to DCIM/100 inside the base, so the kernel variant must open it and
            // the walk must refuse it.
            const bool expected = !c.reached.empty() && (kernel || !c.followsInsideLinks);
            EXPECT_EQ(opened.ok(), expected) << c.path << (kernel ? " kernel" : " walk");
            if (opened.ok()) {
                EXPECT_EQ(inodeOf(opened.fd.get()), inodeOf(c.reached)) << c.path;
            } else {
                EXPECT_NE(opened.error, 0) << c.path;
            }
        }
    }
}

}  // namespace
}  // namespace platform
