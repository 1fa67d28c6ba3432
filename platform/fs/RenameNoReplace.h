#pragma once
// Renaming that never replaces an entry already at the new name, also on file systems that
// cannot refuse it within rename(2) itself.

namespace platform {

// renameat(2) that answers EEXIST instead of replacing `to`; 0 or the errno value. Where the
// file system refuses RENAME_NOREPLACE, `renameByLink` does the move; only where it cannot link
// either is the target looked at first, and a writer racing for the very same name could slip in.
int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to);

// The move as a hard link under the new name, which the kernel refuses for a taken name, and the
// old name removed after it; 0 or the errno value, and nothing changed on failure.
int renameByLink(int fromFolder, const char* from, int toFolder, const char* to);

}  // namespace platform
