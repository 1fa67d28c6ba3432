#pragma once
// Questions and simple changes about single entries of the file system.
#include <cstdint>
#include <string>

#include "platform/fs/FileResult.h"

namespace platform {

// A folder (or a link to one) exists at `path`. A path whose last component is "." or ".."
// names no folder of its own and gives false.
bool folderExists(const std::string& path);
// An entry that is not a folder exists at `path`; a dangling symbolic link counts, since
// its name is taken.
bool fileExists(const std::string& path);
// Any entry holds the name: a file, a folder, a link (also a dangling one). One lstat.
bool nameTaken(const std::string& path);
// A text that can be used as a path or name: not null and not empty.
bool isUsable(const char* text);

// Bytes that the calling user may still write to the file system holding `folder`;
// 0 when that cannot be found out.
std::uint64_t freeBytes(const std::string& folder);

FileResult deleteFile(const std::string& path);
// Creates one folder level (the parent must exist). Succeeds when the folder already exists;
// EEXIST means that an entry of another kind holds the name.
FileResult createFolder(const std::string& path);
// Whether `path` (which need not exist) lies inside the folder `folder` or is that folder,
// once symbolic links and "." or ".." in either are resolved as far as they exist.
bool liesInside(const std::string& path, const std::string& folder);

}  // namespace platform
