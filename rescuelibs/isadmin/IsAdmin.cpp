/*
 * Decides from the effective user and the group file whether the process has administrator rights.
 * Root is answered at once, without any file. Otherwise each line of the group file that names an
 * administrators' group is compared in two ways, by the process's group ids and by the user's name
 * in the member list, and one match is enough.
 */
#include "rescuelibs/isadmin/IsAdmin.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rescuelibs/common/SystemRoot.h"

namespace rescue {
namespace {

constexpr std::array<std::string_view, 3> kAdminGroups = {"sudo", "wheel", "admin"};

// Keeps empty pieces, unlike a word splitter: "sudo:x:27:" still has four fields, the last one
// empty. The views point into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::vector<gid_t> processGroups() {
    // The effective group is added by hand because POSIX leaves open whether getgroups reports it.
    std::vector<gid_t> groups{::getegid()};
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> more(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, more.data());
        if (got > 0) groups.insert(groups.end(), more.begin(), more.begin() + got);
    }
    return groups;
}

std::string userName() {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    // Copied into a string here, since pw_name points into the local buffer.
    return found->pw_name;
}

class IsAdmin final : public IIsAdmin {
public:
    int IsAdministrator() override {
        if (::geteuid() == 0) return 1;
        const std::optional<std::string> groupFile = readTextFile(systemPath("/etc/group"));
        if (!groupFile) return 0;
        const std::vector<gid_t> mine = processGroups();
        const std::string me = userName();
        for (std::string_view line : split(*groupFile, '\n')) {
            const std::vector<std::string_view> fields = split(line, ':');  // name:password:gid:members
            if (fields.size() < 4) continue;
            if (std::find(kAdminGroups.begin(), kAdminGroups.end(), fields[0]) == kAdminGroups.end()) continue;
            const std::string gidText(fields[2]);
            char* end = nullptr;
            const unsigned long gid = std::strtoul(gidText.c_str(), &end, 10);
            // The number must fill the whole field. An empty field would otherwise read as 0 and
            // match a process in group 0.
            if (!gidText.empty() && *end == '\0' && std::find(mine.begin(), mine.end(), gid) != mine.end()) return 1;
            const std::vector<std::string_view> members = split(fields[3], ',');
            // An empty member list splits into one empty name, so an unknown user, whose name is
            // empty too, must not be compared.
            if (!me.empty() && std::find(members.begin(), members.end(), me) != members.end()) return 1;
        }
        return 0;
    }
};

}  // namespace

std::unique_ptr<IIsAdmin> makeIsAdmin() { return std::make_unique<IsAdmin>(); }

}  // namespace rescue
