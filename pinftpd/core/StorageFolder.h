#pragma once
// Where an upload goes: the storage folder from the root folder, the storage mode and the
// folder the camera named with CWD; and the target path of one file in it. Every storage
// folder lies below the root folder: the connection keeps the part below the root.
#include <optional>
#include <string>
#include <string_view>

namespace pinftpd {

// The storage modes, by the values SPECIFY stores; any other stored value chooses none.
enum class StorageMode : int { None = 0, Server = 1012, ServerCamera = 1013, Camera = 1014 };

// A root folder is usable when it is absolute.
bool isAbsoluteFolder(const std::string& path);
// The camera means a folder with a drive when its text starts with a letter and a colon.
bool cameraFolderHasDrive(const std::string& cameraFolder);

// Updates `below`, the connection's storage folder below the root, which keeps its previous
// value unless a rule sets it (none at first):
//   Server         the root itself
//   Server+Camera  the camera folder below the root; a camera folder with a drive selects the
//                  root only when it is the root itself
//   Camera         the camera's full path below the root, as if the root were its drive
// In both modes that use it, '\\' separates the camera's folders as '/' does, so "D:" and "D:\\"
// name its drive. A camera folder containing ".." never changes it.
void resolveStorageFolder(const std::string& root, StorageMode mode, const std::string& cameraFolder,
                          std::optional<std::string>& below);

// The storage folder as replies show it: the root, then a '/' and the part below it unless
// that is empty; "" when there is none.
std::string storageFolderText(const std::string& root, const std::optional<std::string>& below);

// Whether the camera's file name can name a file here: no NUL byte and no part (between
// slashes) longer than the 255 bytes a file system takes. Checked before any data arrives.
bool canBeFileName(std::string_view name);

// The folder, a '/' unless it already ends with one, and the file name.
std::string targetPathOf(const std::string& folder, const std::string& fileName);

}  // namespace pinftpd
