#include "platform/registry/FileIo.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void FileHandle::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool readAll(int fd, std::string& text) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR) return false;
    }
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put > 0) text.remove_prefix(static_cast<std::size_t>(put));
        else if (put < 0 && errno != EINTR) return false;
    }
    return true;
}

bool makeParentFolders(const std::string& file, mode_t mode) {
    const std::size_t last = file.rfind('/');
    if (last == std::string::npos || last == 0) return true;
    for (std::size_t slash = file.find('/', 1);; slash = file.find('/', slash + 1)) {
        if (::mkdir(file.substr(0, slash).c_str(), mode) != 0 && errno != EEXIST) return false;
        if (slash == last) return true;
    }
}

}  // namespace platform
