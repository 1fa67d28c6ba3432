#pragma once
// Where an upload goes: the storage folder from the root folder, the storage mode and the
// folder the camera named with CWD; and the target path of one file in it.
#include <string>

namespace pinftpd {

// The storage modes; the values are the ids of the radio buttons that choose them.
enum StorageMode : int { ModeServer = 1012, ModeServerCamera = 1013, ModeCamera = 1014 };

// A root or storage folder is usable when it is absolute.
bool isAbsoluteFolder(const std::string& path);
// The camera means a folder with a drive when its text starts with a letter and a colon.
bool cameraFolderHasDrive(const std::string& cameraFolder);

// Updates `folder` (the connection's storage folder, which keeps its previous value unless
// a rule sets it) and answers whether the result is usable.
//   Server         folder = root
//   Server+Camera  camera folder below the root; a camera folder with a drive selects the
//                  root only when it is the root itself
//   Camera         folder = camera folder
// A camera folder containing ".." never changes the folder.
bool resolveStorageFolder(const std::string& root, int mode, const std::string& cameraFolder, std::string& folder);

// The folder, a '/' unless it already ends with one, and the file name.
std::string targetPathOf(const std::string& folder, const std::string& fileName);

}  // namespace pinftpd
