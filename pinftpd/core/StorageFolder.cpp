/*
 * Turns the storage mode and the camera's folder into the part below the root, and joins paths as
 * plain text without touching the file system. An unset `below` means no folder was chosen yet,
 * while an empty one means the root itself.
 */
#include "pinftpd/core/StorageFolder.h"

#include "platform/text/Ascii.h"

#include <cctype>

namespace pinftpd {
namespace {

std::string withSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

bool isAbsoluteFolder(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool cameraFolderHasDrive(const std::string& cameraFolder) {
    // The cast matters because isalpha is undefined for negative char values, which bytes above
    // 127 can be.
    return cameraFolder.size() >= 2 && std::isalpha(static_cast<unsigned char>(cameraFolder[0])) &&
           cameraFolder[1] == ':';
}

void resolveStorageFolder(const std::string& root, StorageMode mode, const std::string& cameraFolder,
                          std::optional<std::string>& below) {
    // This is a plain text search, so a harmless name such as "a..b" counts as climbing too.
    const bool climbs = cameraFolder.find("..") != std::string::npos;
    switch (mode) {
    case StorageMode::Server:
        below = "";
        break;
    case StorageMode::ServerCamera:
        if (climbs) break;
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

std::string targetPathOf(const std::string& folder, const std::string& fileName) {
    return withSeparator(folder) + fileName;
}

}  // namespace pinftpd
