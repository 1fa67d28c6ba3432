#pragma once
// The name-clash rule of the file store: a new file always gets the name the camera gave
// it. An older file of that name moves aside to the lowest free "<base>-NNN<ext>" (001 to
// 999), and the sound companion "<base>.WAV" of an older still image (.jpg .JPG .tif .TIF)
// moves to the same number. When all 999 numbers are taken the older file (and companion)
// is deleted instead. Only plain files are ever moved or deleted.
#include <functional>
#include <string>
#include <string_view>

namespace pinftpd {

// Prepares the name `name` in the folder open as `folderFd` for the new file; `folderText`
// is that folder's path with its trailing '/', as the diagnostic lines for `log` show it.
// False when the name cannot be freed: the older file could neither be moved nor deleted,
// or the name is held by something that is not a plain file (a folder, a link, ...).
bool makeRoomFor(int folderFd, const std::string& folderText, const std::string& name,
                 const std::function<void(std::string_view)>& log);

}  // namespace pinftpd
