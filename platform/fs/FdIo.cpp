/*
 * Moves whole buffers through a descriptor by repeating single system calls. The four public
 * transfers differ only in the call they hand to transferAll, which counts progress and retries;
 * the writers then pass the count through written to turn a short transfer into an error.
 * readToEnd builds on readAll.
 */
#include "platform/fs/FdIo.h"

#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Repeats `transfer(done)` until `size` bytes are moved, it reports the end (0), or fails.
template <class Transfer>
ReadResult transferAll(std::size_t size, Transfer transfer) {
    // With size 10 and a first call that moves 4 bytes, the next call gets done = 4 and asks for
    // the remaining 6. A size of 0 makes no call and succeeds.
    ReadResult result;
    while (result.bytes < size) {
        const ssize_t moved = transfer(result.bytes);
        if (moved > 0) {
            result.bytes += static_cast<std::size_t>(moved);
        } else if (moved == 0) {
            // errno is only meaningful after a negative result, so the end is handled before it is
            // looked at.
            break;
        } else if (errno != EINTR) {
            result.error = errno;
            break;
        }
    }
    return result;
}

// A write that took nothing more (0 bytes) gives EIO instead of looping.
FileResult written(const ReadResult& moved, std::size_t size) {
    if (!moved.ok()) return {moved.error};
    return {moved.bytes == size ? 0 : EIO};
}

}  // namespace

FileResult writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    return written(transferAll(size, [&](std::size_t done) { return ::write(fd, bytes + done, size - done); }), size);
}

FileResult writeAllAt(int fd, const void* data, std::size_t size, off_t offset) {
    const auto* bytes = static_cast<const char*>(data);
    return written(transferAll(size, [&](std::size_t done) {
                       return ::pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
                   }),
                   size);
}

ReadResult readAll(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    return transferAll(size, [&](std::size_t done) { return ::read(fd, bytes + done, size - done); });
}

ReadResult readAllAt(int fd, void* buffer, std::size_t size, off_t offset) {
    auto* bytes = static_cast<char*>(buffer);
    return transferAll(size, [&](std::size_t done) {
        return ::pread(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    });
}

FileResult readToEnd(int fd, std::string& text) {
    char buffer[65536];
    for (;;) {
        const ReadResult got = readAll(fd, buffer, sizeof buffer);
        // Appended before the error check, so text keeps what arrived before a failure.
        text.append(buffer, got.bytes);
        if (!got.ok()) return {got.error};
        // readAll comes back short without an error only at the end. A file of exactly 65536 bytes
        // takes a second pass that reads 0.
        if (got.bytes < sizeof buffer) return {};
    }
}

}  // namespace platform
