#include "pinftpd/core/StorageFolder.h"

#include <gtest/gtest.h>

namespace pinftpd {
namespace {

using Below = std::optional<std::string>;

TEST(StorageFolder, ResolutionByModeStaysBelowTheRoot) {
    struct Case {
        std::string root;
        StorageMode mode;
        std::string camera;
        Below previous;
        Below below;
        std::string text;  // as the 150 and 550 replies show it
    };
    const Case cases[] = {
        {"/srv/up", StorageMode::Server, "/DCIM/100", {}, "", "/srv/up"},
        // The camera's folder below the root; the doubled separator is kept as it is.
        {"/srv/up", StorageMode::ServerCamera, "/DCIM/100", {}, "/DCIM/100", "/srv/up//DCIM/100"},
        {"/srv/up/", StorageMode::ServerCamera, "DCIM", {}, "DCIM", "/srv/up/DCIM"},
        {"/srv/up", StorageMode::ServerCamera, "", {}, "", "/srv/up"},
        {"/srv/up", StorageMode::ServerCamera, "/DCIM/../..", "old", "old", "/srv/up/old"},
        // A camera folder with a drive selects the root only when it is the root.
        {"/srv/up", StorageMode::ServerCamera, "C:/Pictures", "old", "old", "/srv/up/old"},
        {"/srv/up", StorageMode::ServerCamera, "C:/Pictures", {}, {}, ""},
        // Camera mode: the camera's full path below the root, as if the root were its drive.
        {"/srv/up", StorageMode::Camera, "/etc/cron.d", {}, "/etc/cron.d", "/srv/up//etc/cron.d"},
        {"/srv/up", StorageMode::Camera, "C:/Pictures/Cam", {}, "/Pictures/Cam", "/srv/up//Pictures/Cam"},
        {"/srv/up", StorageMode::Camera, "/media/../etc", "old", "old", "/srv/up/old"},
        {"/srv/up", StorageMode::Camera, "/media/../etc", {}, {}, ""},
        {"/srv/up", StorageMode::Camera, "", "old", {}, ""},
        // Windows paths: '\\' separates folders too, and "D:" or "D:\\" names the drive.
        {"/srv/up", StorageMode::ServerCamera, "\\DCIM\\100", {}, "/DCIM/100", "/srv/up//DCIM/100"},
        {"/srv/up", StorageMode::ServerCamera, "D:\\DCIM\\100", "old", "old", "/srv/up/old"},
        {"/srv/up", StorageMode::ServerCamera, "\\DCIM\\..\\..", "old", "old", "/srv/up/old"},
        {"/srv/up", StorageMode::Camera, "D:\\DCIM\\100", {}, "/DCIM/100", "/srv/up//DCIM/100"},
        {"/srv/up", StorageMode::Camera, "D:\\", {}, "/", "/srv/up//"},
        {"/srv/up", StorageMode::Camera, "D:", {}, "", "/srv/up"},
        {"/srv/up", StorageMode::Camera, "D:\\..\\etc", "old", "old", "/srv/up/old"},
        {"/srv/up", StorageMode::Server, "\\DCIM", {}, "", "/srv/up"},
        {"/srv/up", StorageMode::None, "/x", "old", "old", "/srv/up/old"},
        {"/srv/up", static_cast<StorageMode>(1015), "/x", {}, {}, ""},
    };
    for (const Case& c : cases) {
        Below below = c.previous;
        resolveStorageFolder(c.root, c.mode, c.camera, below);
        EXPECT_EQ(below, c.below) << c.root << " " << static_cast<int>(c.mode) << " " << c.camera;
        EXPECT_EQ(storageFolderText(c.root, below), c.text) << c.camera;
    }
}

TEST(StorageFolder, NamesThatCannotNameAFileHere) {
    const std::string longest(255, 'a');
    struct Case { std::string name; bool storable; };
    const Case cases[] = {
        {"A.JPG", true},
        {longest, true},
        {longest + "b", false},
        {"DCIM/" + longest, true},
        {longest + "b/A.JPG", false},
        {std::string("a\0b.JPG", 7), false},
    };
    for (const Case& c : cases) EXPECT_EQ(canBeFileName(c.name), c.storable) << c.name.size();
}

TEST(StorageFolder, TargetPathHasOneSeparatorAtTheJoin) {
    EXPECT_EQ(targetPathOf("/srv/up", "IMG0001.JPG"), "/srv/up/IMG0001.JPG");
    EXPECT_EQ(targetPathOf("/srv/up/", "IMG0001.JPG"), "/srv/up/IMG0001.JPG");
    EXPECT_EQ(targetPathOf("/srv/up//DCIM/100", "A.JPG"), "/srv/up//DCIM/100/A.JPG");
}

}  // namespace
}  // namespace pinftpd
