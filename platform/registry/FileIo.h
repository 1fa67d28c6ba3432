#pragma once
// Folder making for the hive store.
#include <sys/types.h>

#include <string>

namespace platform {

// Creates the missing folders above `file` with `mode`; false with errno set.
bool makeParentFolders(const std::string& file, mode_t mode);

}  // namespace platform
