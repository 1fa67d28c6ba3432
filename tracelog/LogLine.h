#pragma once
// The text of one log line, built without allocating so that logging stays cheap.
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <string_view>

namespace tracelog {

// Messages are kept to this many bytes.
inline constexpr std::size_t kMessageLimit = 255;
// Room for the longest line: time, process id, a source name cut to kSourceLimit, line
// number, message and the newline.
inline constexpr std::size_t kSourceLimit = 128;
inline constexpr std::size_t kLineCapacity = 64 + kSourceLimit + kMessageLimit;

// The length of the longest start of `text` that fits in `limit` bytes and does not end
// inside a UTF-8 character.
std::size_t cutLength(std::string_view text, std::size_t limit);

// Writes "YYYY-MM-DD HH:MM:SS.mmm [pid] source:line message\n" (local time) into `out`,
// which holds kLineCapacity bytes, and returns its length. Line breaks inside the message
// become blanks, so one call is always one line.
std::size_t formatLine(char* out, const timespec& when, pid_t pid, std::string_view source, int line,
                       std::string_view message);

}  // namespace tracelog
