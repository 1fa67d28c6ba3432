#pragma once
// The name-clash rule of the file store: a new file always gets the name the camera gave
// it. An older file of that name moves aside to the lowest free "<base>-NNN<ext>" (001 to
// 999), and the sound companion "<base>.WAV" of an older still image (.jpg .JPG .tif .TIF)
// moves to the same number. When all 999 numbers are taken the older file (and companion)
// is deleted instead.
#include <functional>
#include <string>
#include <string_view>

namespace pinftpd {

// Prepares `target` for the new file; `log` gets the diagnostic lines. False when the
// older file could neither be moved nor deleted (the new file must not take the name then).
bool makeRoomFor(const std::string& target, const std::function<void(std::string_view)>& log);

}  // namespace pinftpd
