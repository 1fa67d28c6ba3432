/*
 * Works out the user's and the program's folders from environment variables, with fixed fallbacks.
 * The functions build on each other: userFolder reads a file below configHome, which itself falls
 * back to homeFolder. Only runtimeFolder creates its folder and checks it; the others return a
 * path that may not exist.
 */
#include "platform/fs/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace platform {
namespace {

// A variable that is set but empty counts as unset.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

// Makes `path` a folder owned by us that only we can enter; false when it is anything else.
bool ensurePrivateFolder(const std::string& path) {
    // An existing entry is accepted for now and has to pass the checks below.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st{};
    // lstat does not follow links, so a symbolic link at this name is refused even if it leads to
    // a folder of ours.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    if ((st.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

// Expands the "$HOME/..." form that user-dirs.dirs uses.
std::string expandHome(std::string value) {
    // The 5 characters replaced are "$HOME"; a value such as "$HOMEX/a" is left as it is.
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) value.replace(0, 5, homeFolder());
    return value;
}

}  // namespace

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string configHome() { return envOr("XDG_CONFIG_HOME", homeFolder() + "/.config"); }

std::string stateHome() { return envOr("XDG_STATE_HOME", homeFolder() + "/.local/state"); }

// Returns an empty string when no private folder can be had, so callers must check for that. Only
// the last level is created.
std::string runtimeFolder() {
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        folder = std::string(runtime) + "/vexlo";
    } else {
        folder = "/tmp/vexlo-" + std::to_string(::getuid());
    }
    return ensurePrivateFolder(folder) ? folder : std::string();
}

namespace {

// A folder of user-dirs.dirs (`key` such as "XDG_DOCUMENTS_DIR"), else ~/`fallback`.
std::string userFolder(const std::string& key, const char* fallback) {
    std::ifstream dirs(configHome() + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = key + "=";
    while (std::getline(dirs, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        value = expandHome(value);
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // A value that is not absolute is passed over and the search goes on, so the first usable
        // line wins.
        if (!value.empty() && value.front() == '/') return value;
    }
    return homeFolder() + "/" + fallback;
}

}  // namespace

std::string documentsFolder() { return userFolder("XDG_DOCUMENTS_DIR", "Documents"); }

std::string picturesFolder() { return userFolder("XDG_PICTURES_DIR", "Pictures"); }

std::string temporaryFolder() {
    std::string folder = envOr("TMPDIR", "/tmp");
    // folder is not empty here, because envOr replaces an empty value with "/tmp".
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::string programFolder() {
    char buffer[4096];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(length));
    const auto slash = path.rfind('/');
    // For a program directly below the root, cutting at the slash would leave an empty path.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace platform
