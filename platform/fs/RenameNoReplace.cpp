/*
 * Renames without replacing, trying three ways in turn: the kernel's own refusal, a hard link
 * followed by removing the old name, and last a look at the target before an ordinary rename.
 */
#include "platform/fs/RenameNoReplace.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int renameByLink(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0) return errno;
    if (::unlinkat(fromFolder, from, 0) == 0) return 0;
    // Saved before the new link is taken back, which may change errno.
    const int error = errno;
    (void)::unlinkat(toFolder, to, 0);
    return error;
}

int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return errno;
    const int linked = renameByLink(fromFolder, from, toFolder, to);
    // Other results are final, among them 0 for success and EEXIST for a taken name.
    if (linked != EPERM && linked != EOPNOTSUPP && linked != EXDEV) return linked;
    // No hard links here (or a folder to move): look first.
    struct stat st{};
    if (::fstatat(toFolder, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return ::renameat(fromFolder, from, toFolder, to) == 0 ? 0 : errno;
}

}  // namespace platform
