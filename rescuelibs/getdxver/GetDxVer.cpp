/*
 * Answers whether some installed application can play AVI movies, by reading the desktop's own
 * files rather than asking a desktop service. xdgFolders fixes the search order once, and both
 * passes of HasRequiredDirectX rely on it. The first pass reads the mimeapps.list files and takes
 * an associated entry at its word; the second walks the applications folders and wants an entry
 * that names the type itself. Removals gathered in the first pass also rule entries out of the
 * second, so the passes cannot be swapped. Both judge an entry through findEntry, which looks a
 * desktop id up by folder importance.
 */
#include "rescuelibs/getdxver/GetDxVer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Ascii.h"
#include "rescuelibs/common/SystemRoot.h"

namespace rescue {
namespace {

namespace fs = std::filesystem;

// The camera's movies and the other names the same type goes by.
constexpr std::array<std::string_view, 4> kMovieTypes = {"video/x-msvideo", "video/avi", "video/msvideo",
                                                         "video/vnd.avi"};

// Compares the whole name byte for byte, so one entry of a MIME list has to be split off and
// trimmed before it comes here.
bool isMovieType(std::string_view type) {
    return std::find(kMovieTypes.begin(), kMovieTypes.end(), type) != kMovieTypes.end();
}

constexpr auto trim = platform::ascii::trimLine;

// Pieces are trimmed and empty ones dropped, so "video/mp4;;video/avi;" gives two parts and a
// trailing separator adds nothing. The parts are copies and may outlive `text`.
std::vector<std::string> splitList(std::string_view text, char separator) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        const std::size_t at = text.find(separator);
        const std::string_view part = trim(text.substr(0, at));
        if (!part.empty()) parts.emplace_back(part);
        // Has to come before the removal below: npos + 1 wraps to 0, which would remove nothing
        // and loop for ever on the last part.
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return parts;
}

// Calls `entry(group, key, value)` for every key of an INI-like desktop file.
template <typename F>
void forEachKey(const std::string& text, F entry) {
    // Stays empty until the first header, so keys above it arrive with an empty group, which the
    // callers' comparisons by group name reject.
    std::string group;
    for (const std::string& raw : splitList(text, '\n')) {
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            group = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        // Splits at the first '=' only; a value such as "env A=1 player" keeps its own equals
        // signs.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // The three views point into strings of this loop and end with the call, so `entry` must
        // copy whatever it wants to keep.
        entry(std::string_view(group), trim(line.substr(0, equals)), trim(line.substr(equals + 1)));
    }
}

// A variable that is set but empty counts as unset, as the XDG base directory rules ask.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::string home() { return envOr("HOME", "/"); }

// System folders from a colon-separated variable, each below the system root.
std::vector<std::string> systemFolders(const char* variable, std::string_view fallback) {
    std::vector<std::string> folders;
    for (const std::string& folder : splitList(envOr(variable, std::string(fallback)), ':'))
        folders.push_back(systemPath(folder));
    return folders;
}

struct Folders {
    std::vector<std::string> lists;         // where mimeapps.list files are, most important first
    std::vector<std::string> applications;  // where desktop entries are, most important first
};

// The order built here is the order of precedence: the user's configuration, the system's
// configuration, then the applications folders, again with the user's ahead of the system's. The
// user's folders are taken as they are, while systemFolders has already put the others below the
// system root.
Folders xdgFolders() {
    Folders folders;
    const std::string dataHome = envOr("XDG_DATA_HOME", home() + "/.local/share");
    folders.lists.push_back(envOr("XDG_CONFIG_HOME", home() + "/.config"));
    for (const std::string& folder : systemFolders("XDG_CONFIG_DIRS", "/etc/xdg")) folders.lists.push_back(folder);
    folders.applications.push_back(dataHome + "/applications");
    for (const std::string& folder : systemFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders.applications.push_back(folder + "/applications");
    // Comes last because mimeapps.list may also lie beside the desktop entries, where it ranks
    // below the configuration folders.
    for (const std::string& folder : folders.applications) folders.lists.push_back(folder);
    return folders;
}

// A program named by Exec or TryExec: an executable file, by its path or in PATH.
bool programExists(const std::string& program) {
    if (program.empty()) return false;
    // A name with a slash is not looked up in PATH. Both branches test the file below the system
    // root, so a fixture tree can stand in for the machine.
    if (program.find('/') != std::string::npos) return ::access(systemPath(program).c_str(), X_OK) == 0;
    for (const std::string& folder : splitList(envOr("PATH", "/usr/local/bin:/usr/bin:/bin"), ':'))
        if (::access(systemPath(folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// The first word of an Exec line, quotes removed.
std::string execProgram(std::string_view exec) {
    exec = trim(exec);
    if (!exec.empty() && exec.front() == '"') {
        const std::size_t close = exec.find('"', 1);
        // For `"a b" %U` the closing quote is at 4, so three characters from 1 give `a b`. Without
        // a closing quote the rest of the line is taken.
        return std::string(exec.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    return std::string(exec.substr(0, exec.find(' ')));
}

struct DesktopEntry {
    bool lists = false;  // MimeType names the movie type
    bool usable = false; // an application that is not hidden and whose program exists
};

// The entry with desktop id `id` ("vlc.desktop", "kde-org.app.desktop" for kde/org.app.desktop).
std::optional<DesktopEntry> findEntry(const Folders& folders, const std::string& id) {
    for (const std::string& folder : folders.applications) {
        std::string relative = id;
        std::optional<std::string> text = readTextFile(folder + "/" + relative);
        // An id does not tell which dashes were folders, so the plain name is tried first and then
        // one more dash becomes a slash each time, from the left: a-b-c.desktop, a/b-c.desktop,
        // a/b/c.desktop. The first file that can be read ends the search.
        for (std::size_t dash = relative.find('-'); !text && dash != std::string::npos; dash = relative.find('-', dash + 1)) {
            relative[dash] = '/';
            text = readTextFile(folder + "/" + relative);
        }
        if (!text) continue;
        DesktopEntry entry;
        // Both start as false, so an entry without a Type line is not an application, and one
        // without a Hidden line is visible.
        bool application = false, hidden = false;
        std::string exec, tryExec;
        forEachKey(*text, [&](std::string_view group, std::string_view key, std::string_view value) {
            if (group != "Desktop Entry") return;
            if (key == "Type") application = value == "Application";
            if (key == "Hidden") hidden = value == "true";
            if (key == "Exec") exec = execProgram(value);
            if (key == "TryExec") tryExec = std::string(value);
            if (key == "MimeType")
                for (const std::string& type : splitList(value, ';')) entry.lists = entry.lists || isMovieType(type);
        });
        // An empty Exec fails in programExists, whereas an empty TryExec is no obstacle, since
        // that key is optional.
        entry.usable = application && !hidden && programExists(exec) && (tryExec.empty() || programExists(tryExec));
        // The first folder that has the id decides, even if its entry is unusable. A user's copy
        // with Hidden=true thus masks the system's entry of the same id.
        return entry;
    }
    return std::nullopt;
}

// Leaves `lists` out on purpose: an association in mimeapps.list holds even for an entry whose
// MimeType does not name the type.
bool usable(const Folders& folders, const std::string& id) {
    const std::optional<DesktopEntry> entry = findEntry(folders, id);
    return entry && entry->usable;
}

class GetDxVer final : public IGetDxVer {
public:
    int HasRequiredDirectX() override {
        const Folders folders = xdgFolders();
        // Grows from list to list and is never cleared, so a removal in the user's file also
        // blocks associations in the system files read after it.
        std::set<std::string> removed;
        for (const std::string& folder : folders.lists) {
            const std::optional<std::string> text = readTextFile(folder + "/mimeapps.list");
            if (!text) continue;
            // The callback cannot stop forEachKey, so a hit is noted here and answered once the
            // whole file has been read.
            bool found = false;
            forEachKey(*text, [&](std::string_view group, std::string_view key, std::string_view value) {
                if (!isMovieType(key)) return;
                for (const std::string& id : splitList(value, ';')) {
                    if (group == "Removed Associations") removed.insert(id);
                    else if ((group == "Default Applications" || group == "Added Associations") &&
                             !removed.count(id) && usable(folders, id))
                        found = true;
                }
            });
            if (found) return 1;
        }
        for (const std::string& folder : folders.applications) {
            // With an error code, a folder that is missing or cannot be read ends its own walk
            // instead of throwing, and the next folder is still tried.
            std::error_code error;
            for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
                if (it->path().extension() != ".desktop") continue;
                // Turns the path into a desktop id, the form mimeapps.list uses:
                // kde/player.desktop becomes kde-player.desktop. Without that, the lookup in
                // `removed` would miss entries in subfolders.
                std::string id = fs::relative(it->path(), folder, error).string();
                std::replace(id.begin(), id.end(), '/', '-');
                if (removed.count(id)) continue;
                // Looks the id up again instead of reading the file just found, so that an entry
                // of the same id in a more important folder has its say.
                const std::optional<DesktopEntry> entry = findEntry(folders, id);
                if (entry && entry->lists && entry->usable) return 1;
            }
        }
        return 0;
    }
};

}  // namespace

std::unique_ptr<IGetDxVer> makeGetDxVer() { return std::make_unique<GetDxVer>(); }

}  // namespace rescue
