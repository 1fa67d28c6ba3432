#pragma once
// The name-clash rule of the file store: a new file always gets the name the camera gave
// it. An older file of that name moves aside to the lowest free "<base>-NNN<ext>" (001, 002,
// ... and on past 999 as -1000, -1001, ...). A still image (.jpg .JPG .tif .TIF) takes a
// number whose "<base>-NNN.WAV" is free too, and its sound companion "<base>.WAV" moves with
// it, which keeps image and sound paired. Nothing is ever deleted or replaced: only plain
// files are moved, and only onto names that are free.
#include <functional>
#include <string>
#include <string_view>

namespace pinftpd {

// Prepares the name `name` in the folder open as `folderFd` for the new file; `folderText`
// is that folder's path with its trailing '/', as the diagnostic lines for `log` show it.
// False when the name cannot be freed: the older file could not be moved (no free number
// makes a name the file system takes, or the move failed), or the name is held by something
// that is not a plain file (a folder, a link, ...).
bool makeRoomFor(int folderFd, const std::string& folderText, const std::string& name,
                 const std::function<void(std::string_view)>& log);

}  // namespace pinftpd
