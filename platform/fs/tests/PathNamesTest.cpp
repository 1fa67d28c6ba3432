/*
 * Tests joining and splitting of paths as plain text; none of the paths needs to exist. joinPath
 * collapses the slashes at the seam, and splitPath cuts a path into three parts that add up to it
 * again.
 */
#include "platform/fs/PathNames.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(JoinPath, PutsExactlyOneSeparatorBetween) {
    // An empty folder adds no separator, so a relative name stays relative, while an empty name
    // still leaves the folder with its slash.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"/home/u", "a.jpg", "/home/u/a.jpg"},
        {"/home/u/", "a.jpg", "/home/u/a.jpg"},
        {"/home/u//", "/a.jpg", "/home/u/a.jpg"},
        {"/", "a.jpg", "/a.jpg"},
        {"", "a.jpg", "a.jpg"},
        {"rel", "sub/a.jpg", "rel/sub/a.jpg"},
        {"/tmp", "", "/tmp/"},
    };
    for (const auto& [folder, name, expected] : cases) {
        EXPECT_EQ(joinPath(folder, name), expected) << folder << " + " << name;
    }
}

TEST(SplitPath, TakesTheExtensionFromTheLastDotOfTheLastComponent) {
    struct Case {
        std::string path, folder, baseName, extension;
    };
    // The dot in "/pics.old/README" belongs to the folder and starts no extension. ".profile" is
    // all extension with an empty base name.
    const Case cases[] = {
        {"/pics/100VEXLO/PIC_0001.JPG", "/pics/100VEXLO/", "PIC_0001", ".JPG"},
        {"/pics/archive.tar.gz", "/pics/", "archive.tar", ".gz"},
        {"/pics.old/README", "/pics.old/", "README", ""},
        {"name.", "", "name", "."},
        {"/home/u/.profile", "/home/u/", "", ".profile"},
        {"/pics/", "/pics/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const PathParts parts = splitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.baseName, c.baseName) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
        // No character may be lost or added, so a caller can swap one part and join the rest back.
        EXPECT_EQ(parts.folder + parts.baseName + parts.extension, c.path);
    }
}

}  // namespace
}  // namespace platform
