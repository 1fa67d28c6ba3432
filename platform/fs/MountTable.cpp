/*
 * Parses a mount table line by line into entries. Each line is split at blanks first and its
 * escapes are undone afterwards, since an unescaped blank inside a mount point would break the
 * splitting.
 */
#include "platform/fs/MountTable.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

namespace platform {
namespace {

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// Mount table fields write blanks, tabs, line breaks and backslashes as \ooo.
std::string unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // At the last character i + 1 equals the size, which substr accepts; the result is then
        // too short to count as an escape.
        const std::string_view digits = field.substr(i + 1, 3);
        if (field[i] == '\\' && digits.size() == 3 && std::all_of(digits.begin(), digits.end(), isOctal)) {
            // For \040 this is 0 * 64 + 4 * 8 + 0 = 32, a blank.
            out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

}  // namespace

std::vector<MountEntry> readMountTable(const std::string& path) {
    std::vector<MountEntry> mounts;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, options, field;
        if (!(fields >> id >> parent >> device >> root >> mountPoint >> options)) continue;
        // Skips however many optional fields there are, even none. A line that ends without "-" is
        // dropped by the next check.
        while (fields >> field && field != "-") {
        }
        MountEntry mount;
        if (field != "-" || !(fields >> mount.type >> mount.source)) continue;
        if (std::sscanf(device.c_str(), "%u:%u", &mount.major, &mount.minor) != 2) continue;
        mount.mountPoint = unescape(mountPoint);
        mount.source = unescape(mount.source);
        // The earlier entry is removed and the new one appended, so a remounted point moves to the
        // end.
        std::erase_if(mounts, [&](const MountEntry& m) { return m.mountPoint == mount.mountPoint; });
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

}  // namespace platform
