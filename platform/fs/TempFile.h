#pragma once
// New, empty files with names nobody else holds.
#include <string>

#include "platform/fs/UniqueFd.h"

namespace platform {

struct [[nodiscard]] TempFileResult {
    std::string path;  // the file made; empty on failure
    int error = 0;     // errno value of the failure; EEXIST when every name is taken
    bool ok() const { return error == 0; }
};

// Creates an empty file named `prefix` + four upper-case hex digits + ".TMP" in `folder`.
// The file is created exclusively, so a name held by another file or process is never
// reused; on a clash the next number is tried until all 65536 have been. `mode` is the new
// file's permission (before the umask): 0600 for a file only its owner may read.
TempFileResult uniqueTempFile(const std::string& folder, const std::string& prefix, unsigned mode = 0666);

struct [[nodiscard]] TempFileAt {
    std::string name;  // the name made inside the folder; empty on failure
    UniqueFd fd;       // the new file, open for writing (and reading, when asked)
    int error = 0;
};

// The same inside the folder open as `folderFd` (AT_FDCWD: the current directory); the
// name is never reached through a symbolic link. Answers the open file as well, open for
// writing, or for reading too with `readable`.
TempFileAt uniqueTempFileAt(int folderFd, const std::string& prefix, unsigned mode = 0666, bool readable = false);

}  // namespace platform
