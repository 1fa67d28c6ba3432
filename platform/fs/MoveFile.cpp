/*
 * Moves a file by a plain rename where possible and by copying where the rename reports EXDEV. The
 * copy is built under a temporary name, synced, renamed into place, and the source is deleted
 * last; this order keeps one whole copy at every moment. Errors travel as errno values and become
 * a MoveStatus at the end.
 */
#include "platform/fs/MoveFile.h"

#include "platform/fs/FdIo.h"
#include "platform/fs/PathNames.h"
#include "platform/fs/RenameNoReplace.h"
#include "platform/fs/TempFile.h"
#include "platform/fs/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

MoveResult failure(int error) { return {moveStatusFor(error), error}; }

// readAll stops short only at the end of the file, so a partly filled buffer marks the last block.
// A file of exactly 65536 bytes takes a second round that reads 0.
int copyContents(int in, int out) {
    char buffer[1 << 16];
    for (;;) {
        const ReadResult got = readAll(in, buffer, sizeof buffer);
        if (!got.ok()) return got.error;
        if (const FileResult put = writeAll(out, buffer, got.bytes); !put.ok()) return put.error;
        if (got.bytes < sizeof buffer) return 0;
    }
}

// Fills the file at `copyPath` with the contents of `in` and puts it on the disk. Mode and
// times follow the source where the target file system can hold them.
int writeCopy(int in, const struct stat& source, const std::string& copyPath) {
    // No O_CREAT: the temporary file has already been made by the caller.
    UniqueFd out(::open(copyPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (out.get() < 0) return errno;
    if (const int error = copyContents(in, out.get())) return error;
    (void)::fchmod(out.get(), source.st_mode & 07777);
    // Set after the contents, because writing would change the modification time again.
    const timespec times[2] = {source.st_atim, source.st_mtim};
    (void)::futimens(out.get(), times);
    if (::fsync(out.get()) != 0) return errno;
    return out.close().error;
}

// Best effort: a folder that cannot be opened or synced does not fail the move.
void syncFolderOf(const std::string& path) {
    const std::string folder = splitPath(path).folder;
    UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) (void)::fsync(dir.get());
}

MoveResult moveAcross(const std::string& from, const std::string& to) {
    struct stat st{};
    // Refuses a taken name before the long copy; the rename below checks again, as the name may be
    // taken meanwhile.
    if (::lstat(to.c_str(), &st) == 0) return failure(EEXIST);
    UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return failure(errno);
    struct stat source{};
    if (::fstat(in.get(), &source) != 0) return failure(errno);
    if (!S_ISREG(source.st_mode)) return failure(EXDEV);

    // Made in the target's folder, so that the final rename stays within one file system.
    const TempFileResult copy = uniqueTempFile(splitPath(to).folder, ".pinova-move-");
    if (!copy.ok()) return failure(copy.error);
    int error = writeCopy(in.get(), source, copy.path);
    if (error == 0) error = renameNoReplace(AT_FDCWD, copy.path.c_str(), AT_FDCWD, to.c_str());
    if (error != 0) {
        ::unlink(copy.path.c_str());
        return failure(error);
    }
    // The new name should be on the disk before the old one is removed.
    syncFolderOf(to);
    // The copy is safe on the disk; a source that cannot be removed undoes the move, so that
    // the file is never left in both places.
    if (::unlink(from.c_str()) != 0) {
        error = errno;
        ::unlink(to.c_str());
        return failure(error);
    }
    return {};
}

}  // namespace

MoveStatus moveStatusFor(int error) {
    switch (error) {
        case 0: return MoveStatus::Ok;
        case ENOENT:
        case ENOTDIR: return MoveStatus::PathNotFound;
        case EROFS: return MoveStatus::WriteProtect;
        case ENOSPC:
        case EDQUOT: return MoveStatus::DiskFull;
        case EEXIST: return MoveStatus::Exists;
        default: return MoveStatus::Failed;
    }
}

MoveResult moveFile(const std::string& from, const std::string& to) {
    const int error = renameNoReplace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
    if (error == 0) return {};
    return error == EXDEV ? moveAcross(from, to) : failure(error);
}

}  // namespace platform
