#include "pinftpd/core/NameClash.h"

#include "platform/fs/PathNames.h"
#include "platform/fs/RenameNoReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pinftpd {
namespace {

enum class Entry { None, PlainFile, Other };

Entry entryAt(int folderFd, const std::string& name) {
    struct stat st{};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Entry::None;
    return S_ISREG(st.st_mode) ? Entry::PlainFile : Entry::Other;
}

bool hasCompanion(std::string_view extension) {
    return extension == ".jpg" || extension == ".JPG" || extension == ".tif" || extension == ".TIF";
}

std::string numbered(const platform::PathParts& parts, unsigned number, std::string_view extension) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "-%03u", number);
    return parts.baseName + digits + std::string(extension);
}

}  // namespace

bool makeRoomFor(int folderFd, const std::string& folderText, const std::string& name,
                 const std::function<void(std::string_view)>& log) {
    const Entry target = entryAt(folderFd, name);
    if (target == Entry::None) return true;
    if (target == Entry::Other) return false;
    const platform::PathParts parts = platform::splitPath(name);
    const std::string companion = parts.baseName + ".WAV";
    const bool withCompanion = hasCompanion(parts.extension) && entryAt(folderFd, companion) == Entry::PlainFile;
    for (unsigned i = 1; i <= 999; ++i) {
        const std::string candidate = numbered(parts, i, parts.extension);
        if (entryAt(folderFd, candidate) != Entry::None) continue;
        const int moved = platform::renameNoReplace(folderFd, name.c_str(), folderFd, candidate.c_str());
        if (moved == EEXIST) continue;  // another upload took the number first
        if (moved == ENOENT) return true;  // another upload of the name moved it aside first
        log("      ( This file already exists. The existing file is renamed to " + folderText + candidate + ". )\r\n");
        if (moved != 0) return false;
        if (withCompanion) {
            const std::string movedCompanion = numbered(parts, i, ".WAV");
            if (entryAt(folderFd, movedCompanion) == Entry::PlainFile) (void)::unlinkat(folderFd, movedCompanion.c_str(), 0);
            (void)platform::renameNoReplace(folderFd, companion.c_str(), folderFd, movedCompanion.c_str());  // the image has moved either way
        }
        return true;
    }
    log("      ( Overwrite to the existing file(" + folderText + name + "). )\r\n");
    if (::unlinkat(folderFd, name.c_str(), 0) != 0) return false;
    if (withCompanion) (void)::unlinkat(folderFd, companion.c_str(), 0);
    return true;
}

}  // namespace pinftpd
