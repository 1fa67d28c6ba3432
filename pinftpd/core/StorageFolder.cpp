/*
 * Turns the folder text a camera sends into the part of the storage folder below the root, and
 * builds paths from it. resolveStorageFolder works on a copy with forward slashes and changes
 * `below` just where the storage mode accepts that text; storageFolderText then joins it to the
 * root. `below` has three states to keep apart: no value for no folder, empty for the root itself,
 * or a path under it.
 */
#include "pinftpd/core/StorageFolder.h"

#include "platform/text/Ascii.h"

#include <algorithm>
#include <cctype>

namespace pinftpd {
namespace {

std::string withSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The camera's folder with '/' for each of its separators: a camera writes Windows paths as
// well as slashed ones.
std::string slashed(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

}  // namespace

bool isAbsoluteFolder(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool cameraFolderHasDrive(const std::string& cameraFolder) {
    return cameraFolder.size() >= 2 && std::isalpha(static_cast<unsigned char>(cameraFolder[0])) &&
           cameraFolder[1] == ':';
}

void resolveStorageFolder(const std::string& root, StorageMode mode, const std::string& cameraText,
                          std::optional<std::string>& below) {
    const std::string cameraFolder = slashed(cameraText);
    // Matches two dots anywhere, so a name such as "a..b" is turned down as well as "../x".
    const bool climbs = cameraFolder.find("..") != std::string::npos;
    switch (mode) {
    case StorageMode::Server:
        below = "";
        break;
    case StorageMode::ServerCamera:
        if (climbs) break;
        // A drive path that differs from the root matches neither branch, so `below` keeps the
        // folder chosen before.
        if (root.empty() || cameraFolder.empty() || !cameraFolderHasDrive(cameraFolder))
            below = cameraFolder;
        else if (platform::ascii::equalsNoCase(cameraFolder, root))
            below = "";
        break;
    case StorageMode::Camera:
        if (climbs) break;
        if (cameraFolder.empty()) below.reset();  // the camera has named no folder yet
        else below = cameraFolderHasDrive(cameraFolder) ? cameraFolder.substr(2) : cameraFolder;
        break;
    default:
        break;
    }
}

std::string storageFolderText(const std::string& root, const std::optional<std::string>& below) {
    if (!below) return {};
    return below->empty() ? root : withSeparator(root) + *below;
}

bool canBeFileName(std::string_view name) {
    constexpr std::size_t kLongestName = 255;  // NAME_MAX of the common Linux file systems
    if (name.find('\0') != std::string_view::npos) return false;
    // With no further slash the part ends at the size, so "a/b" gives 0 to 1 and 2 to 3, and start
    // 4 ends the loop.
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (end - start > kLongestName) return false;
        start = end + 1;
    }
    return true;
}

std::string targetPathOf(const std::string& folder, const std::string& fileName) {
    return withSeparator(folder) + fileName;
}

}  // namespace pinftpd
