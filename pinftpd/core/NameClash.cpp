#include "pinftpd/core/NameClash.h"

#include "platform/fs/PathNames.h"
#include "platform/fs/RenameNoReplace.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace pinftpd {
namespace {

enum class Entry { None, PlainFile, Other };

Entry entryAt(int folderFd, const std::string& name) {
    struct stat st{};
    // A symbolic link is judged as itself, so even one pointing to a plain file counts as Other
    // and blocks the name.
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Entry::None;
    return S_ISREG(st.st_mode) ? Entry::PlainFile : Entry::Other;
}

bool hasCompanion(std::string_view extension) {
    return extension == ".jpg" || extension == ".JPG" || extension == ".tif" || extension == ".TIF";
}

std::string numbered(const platform::PathParts& parts, unsigned number, std::string_view extension) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "-%03u", number);
    return parts.baseName + digits + std::string(extension);
}

// Moves `from` to the first free numbered name from `first` on (`extension` gives its form);
// `alsoFree`, when not empty, is a second extension whose numbered name must be free as well.
// Answers the number used, or 0 with `error` set.
unsigned moveToFreeNumber(int folderFd, const platform::PathParts& parts, const std::string& from,
                          std::string_view extension, std::string_view alsoFree, unsigned first, int& error) {
    for (unsigned i = first; i != 0; ++i) {  // ends only where the numbers wrap
        const std::string candidate = numbered(parts, i, extension);
        if (entryAt(folderFd, candidate) != Entry::None) continue;
        if (!alsoFree.empty() && entryAt(folderFd, numbered(parts, i, alsoFree)) != Entry::None) continue;
        error = platform::renameNoReplace(folderFd, from.c_str(), folderFd, candidate.c_str());
        if (error == EEXIST) continue;  // another upload took the number first
        return error == 0 ? i : 0;
    }
    error = EEXIST;
    return 0;
}

}  // namespace

bool makeRoomFor(int folderFd, const std::string& folderText, const std::string& name,
                 const std::function<void(std::string_view)>& log) {
    const Entry target = entryAt(folderFd, name);
    if (target == Entry::None) return true;
    if (target == Entry::Other) return false;
    const platform::PathParts parts = platform::splitPath(name);
    const bool image = hasCompanion(parts.extension);
    const std::string companion = parts.baseName + ".WAV";
    int error = 0;
    const unsigned moved = moveToFreeNumber(folderFd, parts, name, parts.extension, image ? ".WAV" : "", 1, error);
    if (error == ENOENT) return true;  // another upload of the name moved it aside first
    if (moved == 0) return false;
    log("      ( This file already exists. The existing file is renamed to " + folderText +
        numbered(parts, moved, parts.extension) + ". )\r\n");
    if (image && entryAt(folderFd, companion) == Entry::PlainFile) {
        // The number was free for the sound too; only an upload racing for it moves it further.
        (void)moveToFreeNumber(folderFd, parts, companion, ".WAV", "", moved, error);  // the image has moved either way
    }
    return true;
}

}  // namespace pinftpd
