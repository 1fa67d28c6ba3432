#include "pinftpd/core/NameClash.h"

#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"

#include <cstdio>

namespace pinftpd {
namespace {

// A name is taken by any entry, whatever its kind or permissions.
bool taken(const std::string& path) { return platform::fileExists(path) || platform::folderExists(path); }

bool hasCompanion(std::string_view extension) {
    return extension == ".jpg" || extension == ".JPG" || extension == ".tif" || extension == ".TIF";
}

std::string numbered(const platform::PathParts& parts, unsigned number, std::string_view extension) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "-%03u", number);
    return parts.folder + parts.baseName + digits + std::string(extension);
}

}  // namespace

bool makeRoomFor(const std::string& target, const std::function<void(std::string_view)>& log) {
    if (!taken(target)) return true;
    const platform::PathParts parts = platform::splitPath(target);
    const std::string companion = parts.folder + parts.baseName + ".WAV";
    const bool withCompanion = hasCompanion(parts.extension);
    for (unsigned i = 1; i <= 999; ++i) {
        const std::string candidate = numbered(parts, i, parts.extension);
        if (taken(candidate)) continue;
        log("      ( This file already exists. The existing file is renamed to " + candidate + ". )\r\n");
        if (std::rename(target.c_str(), candidate.c_str()) != 0) return false;
        if (withCompanion && taken(companion)) {
            const std::string movedCompanion = numbered(parts, i, ".WAV");
            if (platform::fileExists(movedCompanion)) (void)platform::deleteFile(movedCompanion);
            (void)std::rename(companion.c_str(), movedCompanion.c_str());  // the image has moved either way
        }
        return true;
    }
    log("      ( Overwrite to the existing file(" + target + "). )\r\n");
    if (!platform::deleteFile(target).ok()) return false;
    if (withCompanion && platform::fileExists(companion)) (void)platform::deleteFile(companion);
    return true;
}

}  // namespace pinftpd
