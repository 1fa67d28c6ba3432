#pragma once
// The one owner of an open file descriptor: closes it when it goes, moves but never copies.
#include "platform/fs/FileResult.h"

namespace platform {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    // Closes silently: a caller who must know whether the data reached the file calls close().
    ~UniqueFd() { reset(); }

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return valid(); }

    // Gives the descriptor up without closing it.
    int release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes the descriptor held (silently: errno stays as it was) and takes `fd`.
    void reset(int fd = -1) noexcept;
    // Closes now and reports what close(2) said: on some file systems a failed write shows
    // only here. The descriptor is gone either way (close is never retried); closing an
    // empty owner succeeds.
    FileResult close() noexcept;

private:
    int fd_;
};

}  // namespace platform
