#pragma once
// Moving a file to a new name, within or across file systems.
#include <string>

namespace platform {

// What became of a move, in the classes that callers tell the user apart.
enum class MoveStatus {
    Ok,
    PathNotFound,  // the source or a folder of either path is missing (ENOENT, ENOTDIR)
    WriteProtect,  // a read-only file system (EROFS)
    DiskFull,      // no space or quota left (ENOSPC, EDQUOT)
    Exists,        // the target name is taken; a move never replaces an existing entry
    Failed,        // anything else (EACCES, EIO, ...); the file is not at the target
};

struct [[nodiscard]] MoveResult {
    MoveStatus status = MoveStatus::Ok;
    int error = 0;  // errno value of the failure, 0 on success
    bool ok() const { return status == MoveStatus::Ok; }
};

// The class of a failed file operation's errno value.
MoveStatus moveStatusFor(int error);

// Gives the file at `from` the name `to`, which must not exist yet. Across file systems the
// file is copied into a temporary file beside the target, synced, renamed into place and only
// then removed at `from`, so that at any moment one whole copy exists; on any failure the
// partial copy is removed and the source stays. Only regular files move across file systems.
MoveResult moveFile(const std::string& from, const std::string& to);

}  // namespace platform
