#pragma once
// Putting what was written on the disk before it is reported as saved.
#include <string>
#include <vector>

#include "platform/fs/FileResult.h"

namespace platform {

// Writes everything the file systems holding `folders` keep in memory to their disks: the
// data of every file and every folder entry (syncfs, once per file system). The first
// failure is answered (a lost write-back shows as EIO, a full disk as ENOSPC), yet every file
// system is synced.
FileResult syncToDisk(const std::vector<std::string>& folders);

}  // namespace platform
