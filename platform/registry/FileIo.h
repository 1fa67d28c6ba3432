#pragma once
// File helpers for the hive store.
#include <sys/types.h>

#include <string>

namespace platform {

// Creates the missing folders above `file` with `mode`; false with errno set.
bool makeParentFolders(const std::string& file, mode_t mode);

// Whether data written to `fd` must be synced before a rename or a grown size exposes it, so
// that a crash cannot leave the new name or size without the data. Not on ext4: in its default
// data=ordered, auto_da_alloc mode it writes a file's data before it commits the metadata that
// exposes it, and a sync there would cost more than the rest of a commit together.
bool writesNeedSync(int fd);

// Tells the user on standard error, as "<program>: <message>".
void reportProblem(const std::string& message);

}  // namespace platform
