#pragma once
// Small POSIX file helpers of the hive store.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Owns a file descriptor and closes it.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset();

private:
    int fd_ = -1;
};

// Appends everything up to the end of the file; false with errno set.
bool readAll(int fd, std::string& text);
// False with errno set.
bool writeAll(int fd, std::string_view text);
// Creates the missing folders above `file` with `mode`; false with errno set.
bool makeParentFolders(const std::string& file, mode_t mode);

}  // namespace platform
