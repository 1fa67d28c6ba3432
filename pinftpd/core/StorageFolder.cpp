#include "pinftpd/core/StorageFolder.h"

#include "pinftpd/core/CommandLine.h"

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
    return cameraFolder.size() >= 2 && std::isalpha(static_cast<unsigned char>(cameraFolder[0])) &&
           cameraFolder[1] == ':';
}

bool resolveStorageFolder(const std::string& root, int mode, const std::string& cameraFolder, std::string& folder) {
    const bool climbs = cameraFolder.find("..") != std::string::npos;
    switch (mode) {
    case ModeServer:
        folder = root;
        break;
    case ModeServerCamera:
        if (climbs) break;
        if (root.empty() || cameraFolder.empty() || !cameraFolderHasDrive(cameraFolder))
            folder = withSeparator(root) + cameraFolder;
        else if (equalsNoCase(cameraFolder, root))
            folder = root;
        break;
    case ModeCamera:
        if (!climbs) folder = cameraFolder;
        break;
    default:
        break;
    }
    return isAbsoluteFolder(folder);
}

std::string targetPathOf(const std::string& folder, const std::string& fileName) {
    return withSeparator(folder) + fileName;
}

}  // namespace pinftpd
