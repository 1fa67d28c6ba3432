/*
 * Tests how the folder lookups follow the environment and the user-dirs.dirs file. Each test
 * points the variables at its own values through ScopedEnv, which restores them at the end of the
 * scope, so the real user settings are neither read nor changed.
 */
#include "platform/fs/Paths.h"

#include "platform/testing/TestFiles.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::ScopedEnv;
using testing::ScratchFolder;

TEST(DocumentsFolder, ReadsTheUserDirsFileOrFallsBackToHomeDocuments) {
    ScratchFolder scratch;
    const std::string home = scratch.path();
    ScopedEnv homeEnv("HOME", home);
    // Set as well as HOME, because an inherited XDG_CONFIG_HOME would otherwise lead the lookup to
    // a different user-dirs.dirs.
    ScopedEnv configEnv("XDG_CONFIG_HOME", home + "/.config");
    std::filesystem::create_directory(home + "/.config");

    struct Case {
        const char* dirsFile;  // nullptr: no user-dirs.dirs at all
        std::string expected;
    };
    // $HOME is expanded and a trailing slash dropped, so "/srv/docs/" becomes "/srv/docs". A
    // relative value is ignored and the fallback used, as if the key were absent.
    const Case cases[] = {
        {nullptr, home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", home + "/Papers"},
        {"# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home},
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", home + "/Documents"},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", home + "/Documents"},
    };
    for (const Case& c : cases) {
        const std::string dirsPath = home + "/.config/user-dirs.dirs";
        // Removing a file that is not there is no error, so the first case passes here too.
        std::filesystem::remove(dirsPath);
        if (c.dirsFile) testing::writeText(dirsPath, c.dirsFile);
        EXPECT_EQ(documentsFolder(), c.expected) << (c.dirsFile ? c.dirsFile : "(no file)");
    }
    // The pictures folder is read by the same rules, by its own key.
    EXPECT_EQ(picturesFolder(), home + "/Pictures");
    // With both keys in one file, each function has to pick out its own line.
    testing::writeText(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/d\"\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    EXPECT_EQ(picturesFolder(), home + "/Fotos");
    EXPECT_EQ(documentsFolder(), "/d");
}

TEST(TemporaryFolder, ComesFromTmpdirWithOneTrailingSlash) {
    // An empty TMPDIR counts as unset, and a slash already present is not doubled.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "/tmp/"},
        {"", "/tmp/"},
        {"/var/spool/work", "/var/spool/work/"},
        {"/var/spool/work/", "/var/spool/work/"},
    };
    for (const auto& [tmpdir, expected] : cases) {
        ScopedEnv env("TMPDIR", tmpdir);
        EXPECT_EQ(temporaryFolder(), expected) << tmpdir.value_or("(unset)");
    }
}

}  // namespace
}  // namespace platform
