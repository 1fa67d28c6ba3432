#include "platform/fs/UniqueFd.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void UniqueFd::reset(int fd) noexcept {
    const int old = fd_;
    fd_ = fd;
    if (old < 0 || old == fd) return;
    const int error = errno;  // silently: the errno a caller is about to report stays
    (void)::close(old);
    errno = error;
}

FileResult UniqueFd::close() noexcept {
    const int fd = release();
    if (fd < 0) return {};
    return {::close(fd) == 0 ? 0 : errno};
}

}  // namespace platform
