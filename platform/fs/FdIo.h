#pragma once
// Whole transfers on a descriptor: the loops around read(2) and write(2) that retry after a
// signal and carry on after a partial transfer, written once.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/fs/FileResult.h"

namespace platform {

// Writes all `size` bytes. A write that takes nothing gives EIO instead of looping; a
// non-blocking descriptor that is full gives EAGAIN.
FileResult writeAll(int fd, const void* data, std::size_t size);
inline FileResult writeAll(int fd, std::string_view text) { return writeAll(fd, text.data(), text.size()); }
inline FileResult writeAll(int fd, std::span<const std::uint8_t> bytes) {
    return writeAll(fd, bytes.data(), bytes.size());
}
// The same at `offset` with pwrite(2); the descriptor's position stays where it is.
FileResult writeAllAt(int fd, const void* data, std::size_t size, off_t offset);

// What a read brought: the bytes read, and the errno value of a failure (0 when none).
// On a failure `bytes` still counts what arrived before it.
struct [[nodiscard]] ReadResult {
    std::size_t bytes = 0;
    int error = 0;
    bool ok() const { return error == 0; }
};

// Reads until `size` bytes are in or the file ends.
ReadResult readAll(int fd, void* buffer, std::size_t size);
inline ReadResult readAll(int fd, std::span<std::uint8_t> room) { return readAll(fd, room.data(), room.size()); }
// The same at `offset` with pread(2), for a descriptor shared by readers at other offsets.
ReadResult readAllAt(int fd, void* buffer, std::size_t size, off_t offset);
// Appends everything up to the end of the file to `text`.
FileResult readToEnd(int fd, std::string& text);

}  // namespace platform
