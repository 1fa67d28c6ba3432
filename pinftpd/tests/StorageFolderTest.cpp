#include "pinftpd/core/StorageFolder.h"

#include <gtest/gtest.h>

namespace pinftpd {
namespace {

TEST(StorageFolder, ResolutionByMode) {
    struct Case {
        std::string root;
        int mode;
        std::string camera;
        std::string previous;
        std::string folder;
        bool usable;
    };
    const Case cases[] = {
        {"/srv/up", ModeServer, "/DCIM/100", "", "/srv/up", true},
        {"", ModeServer, "", "/old", "", false},
        // The camera's folder below the root; the doubled separator is kept as it is.
        {"/srv/up", ModeServerCamera, "/DCIM/100", "", "/srv/up//DCIM/100", true},
        {"/srv/up/", ModeServerCamera, "DCIM", "", "/srv/up/DCIM", true},
        {"/srv/up", ModeServerCamera, "", "", "/srv/up/", true},
        {"", ModeServerCamera, "/DCIM", "", "/DCIM", true},
        {"/srv/up", ModeServerCamera, "/DCIM/../..", "/old", "/old", true},
        // A camera folder with a drive selects the root only when it is the root.
        {"/srv/up", ModeServerCamera, "C:/Pictures", "/old", "/old", true},
        {"/srv/up", ModeServerCamera, "C:/Pictures", "", "", false},
        {"c:/up", ModeServerCamera, "C:/UP", "", "c:/up", false},
        {"/srv/up", ModeCamera, "/media/cam", "", "/media/cam", true},
        {"/srv/up", ModeCamera, "C:/Pictures/Cam", "", "C:/Pictures/Cam", false},
        {"/srv/up", ModeCamera, "/media/../etc", "/old", "/old", true},
        {"/srv/up", ModeCamera, "/media/../etc", "", "", false},
        {"/srv/up", ModeCamera, "", "/old", "", false},
        {"/srv/up", 0, "/x", "/old", "/old", true},
        {"/srv/up", 1015, "/x", "", "", false},
    };
    for (const Case& c : cases) {
        std::string folder = c.previous;
        EXPECT_EQ(resolveStorageFolder(c.root, c.mode, c.camera, folder), c.usable)
            << c.root << " " << c.mode << " " << c.camera;
        EXPECT_EQ(folder, c.folder) << c.root << " " << c.mode << " " << c.camera;
    }
}

TEST(StorageFolder, TargetPathHasOneSeparatorAtTheJoin) {
    EXPECT_EQ(targetPathOf("/srv/up", "IMG0001.JPG"), "/srv/up/IMG0001.JPG");
    EXPECT_EQ(targetPathOf("/srv/up/", "IMG0001.JPG"), "/srv/up/IMG0001.JPG");
    EXPECT_EQ(targetPathOf("/srv/up//DCIM/100", "A.JPG"), "/srv/up//DCIM/100/A.JPG");
}

}  // namespace
}  // namespace pinftpd
