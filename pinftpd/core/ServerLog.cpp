#include "pinftpd/core/ServerLog.h"

#include "pinftpd/core/CommandLine.h"
#include "platform/fs/FdIo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pinftpd {
namespace {

bool writeAll(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        ssize_t count = ::pwrite(fd, data, size, offset);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        data += count;
        size -= static_cast<std::size_t>(count);
        offset += count;
    }
    return true;
}

}  // namespace

CServerLog::~CServerLog() { close(); }

bool CServerLog::open(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    if (path.empty()) {
        closeLocked();
        return true;
    }
    if (fd_ >= 0 && equalsNoCase(openName_, path)) return true;
    closeLocked();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The log is the server's alone while it is open; a second server gets no access.
    struct stat st{};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    window_.assign(kWindowSize, '\0');
    off_t start = st.st_size > static_cast<off_t>(kWindowSize) ? st.st_size - static_cast<off_t>(kWindowSize) : 0;
    std::size_t wanted = static_cast<std::size_t>(st.st_size - start);
    std::size_t got = 0;
    while (got < wanted) {
        ssize_t count = ::pread(fd, window_.data() + got, wanted - got, start + static_cast<off_t>(got));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        got += static_cast<std::size_t>(count);
    }
    fd_ = fd;
    used_ = got;
    inSync_ = static_cast<off_t>(got) == st.st_size;
    openName_ = path;
    return true;
}

void CServerLog::echoTo(int fd) {
    std::lock_guard<std::mutex> guard(lock_);
    echoFd_ = fd;
}

void CServerLog::write(std::string_view text) {
    std::lock_guard<std::mutex> guard(lock_);
    if (echoFd_ >= 0) {
        std::string echoed(text.substr(0, text.find_last_not_of("\r\n") + 1));
        echoed += '\n';
        (void)platform::writeAll(echoFd_, echoed);
    }
    if (fd_ < 0) return;
    std::string line(text);
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") != 0) line += "\r\n";
    if (line.size() >= kWindowSize) line = line.substr(0, kWindowSize - 3) + "\r\n";

    bool trimmed = false;
    if (used_ + line.size() >= kWindowSize) {
        std::size_t cut = 0;
        while (cut < used_) {
            const char* lf = static_cast<const char*>(std::memchr(window_.data() + cut, '\n', used_ - cut));
            cut = lf ? static_cast<std::size_t>(lf - window_.data()) + 1 : used_;
            if (used_ - cut + line.size() < kWindowSize) break;
        }
        std::memmove(window_.data(), window_.data() + cut, used_ - cut);
        used_ -= cut;
        trimmed = true;
    }
    std::memcpy(window_.data() + used_, line.data(), line.size());
    used_ += line.size();
    // While the file holds everything before the new line, appending is enough.
    if (trimmed || !inSync_) {
        inSync_ = writeAll(fd_, window_.data(), used_, 0) && ::ftruncate(fd_, static_cast<off_t>(used_)) == 0;
    } else {
        inSync_ = writeAll(fd_, line.data(), line.size(), static_cast<off_t>(used_ - line.size()));
    }
}

void CServerLog::close() {
    std::lock_guard<std::mutex> guard(lock_);
    closeLocked();
}

bool CServerLog::isOpen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return fd_ >= 0;
}

void CServerLog::closeLocked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    openName_.clear();
    window_.clear();
    window_.shrink_to_fit();
    used_ = 0;
}

}  // namespace pinftpd
