// The movie-player check against fixture trees of desktop entries and mimeapps.list files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/testing/TestFiles.h"
#include "rescuelibs/getdxver/GetDxVer.h"

namespace {

using platform::testing::ScopedEnv;
using platform::testing::ScratchFolder;
using platform::testing::writeText;

// The " %U" after the program makes each entry depend on execProgram cutting off arguments.
// `extra` lands behind MimeType, still inside the [Desktop Entry] group, and has to bring its own
// line end.
std::string entry(const std::string& exec, const std::string& types, const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=Player\nExec=" + exec + " %U\nMimeType=" + types + "\n" + extra;
}

// One fixture: the files to write and the answer expected from them. `what` appears only in the
// message of a failed check.
struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // below the root, or "~/" below HOME
    int answer;
};

TEST(GetDxVer, FindsAnInstalledPlayerForTheCamerasMovies) {
    // The id is player.desktop, the name by which the mimeapps.list cases refer to it.
    const std::string player = "usr/share/applications/player.desktop";
    const Case cases[] = {
        {"nothing installed", {}, 0},
        {"an entry listing the type", {{player, entry("movieplayer", "video/mp4;video/x-msvideo;")}}, 1},
        {"an alias of the type", {{player, entry("/usr/bin/movieplayer", "video/vnd.avi;")}}, 1},
        {"an entry for other types only", {{player, entry("movieplayer", "video/mp4;audio/ogg;")}}, 0},
        {"its program missing", {{player, entry("gone", "video/x-msvideo;")}}, 0},
        {"its TryExec missing", {{player, entry("movieplayer", "video/x-msvideo;", "TryExec=gone\n")}}, 0},
        {"hidden", {{player, entry("movieplayer", "video/x-msvideo;", "Hidden=true\n")}}, 0},
        {"removed by the user",
         {{player, entry("movieplayer", "video/x-msvideo;")},
          {"~/.config/mimeapps.list", "[Removed Associations]\nvideo/x-msvideo=player.desktop;\n"}},
         0},
        {"a default that does not list the type",
         {{player, entry("movieplayer", "video/mp4;")},
          {"etc/xdg/mimeapps.list", "[Default Applications]\nvideo/x-msvideo=player.desktop\n"}},
         1},
        {"a default whose entry is gone",
         {{"etc/xdg/mimeapps.list", "[Default Applications]\nvideo/x-msvideo=player.desktop\n"}}, 0},
        {"a vendor folder", {{"usr/share/applications/kde/player.desktop", entry("movieplayer", "video/avi;")}}, 1},
        {"the user's own entry", {{"~/.local/share/applications/mine.desktop", entry("movieplayer", "video/x-msvideo")}}, 1},
    };
    for (const Case& c : cases) {
        // New folders for each case keep the files of one case from answering for the next.
        const ScratchFolder root, home;
        const ScopedEnv rootEnv("VEXLO_SYSTEM_ROOT", root.path());
        const ScopedEnv homeEnv("HOME", home.path());
        // A bare "movieplayer" is searched in these folders below the fixture root, so it is found
        // as usr/bin/movieplayer there, while "gone" is in neither.
        const ScopedEnv path("PATH", "/usr/bin:/bin");
        // The XDG variables get no value because the fixtures lie in the fallback folders: .config
        // and .local/share under HOME, etc/xdg and usr/share below the root.
        const ScopedEnv configHome("XDG_CONFIG_HOME", std::nullopt), dataHome("XDG_DATA_HOME", std::nullopt);
        const ScopedEnv configDirs("XDG_CONFIG_DIRS", std::nullopt), dataDirs("XDG_DATA_DIRS", std::nullopt);
        // The contents do not matter, as the program is not run, but the execute permission set
        // next does: programExists asks for X_OK.
        writeText(root / "usr/bin/movieplayer", "#!/bin/sh\n");
        ::chmod((root / "usr/bin/movieplayer").c_str(), 0755);
        // "~/" chooses the home folder and its two characters are cut off, so
        // "~/.config/mimeapps.list" is written as .config/mimeapps.list under `home`.
        for (const auto& [name, text] : c.files)
            writeText(name.starts_with("~/") ? home / name.substr(2) : root / name, text);
        EXPECT_EQ(rescue::makeGetDxVer()->HasRequiredDirectX(), c.answer) << c.what;
    }
}

}  // namespace
