#include "pinftpd/core/ServerLog.h"

#include "pinftpd/core/NetworkText.h"
#include "platform/fs/FdIo.h"
#include "platform/text/Ascii.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pinftpd {

CServerLog::~CServerLog() { close(); }

platform::FileResult CServerLog::open(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    if (path.empty()) {
        closeLocked();
        return {};
    }
    if (fd_ && platform::ascii::equalsNoCase(openName_, path)) return {};
    closeLocked();
    platform::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd) return {errno};
    // The log is the server's alone while it is open; a second server gets no access.
    struct stat st{};
    int error = 0;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) error = EBUSY;
    else if (::fstat(fd.get(), &st) != 0) error = errno;
    else if (!S_ISREG(st.st_mode)) error = EINVAL;
    if (error != 0) return {error};
    window_.assign(2 * kWindowSize, '\0');
    begin_ = 0;
    off_t start = st.st_size > static_cast<off_t>(kWindowSize) ? st.st_size - static_cast<off_t>(kWindowSize) : 0;
    const std::size_t wanted = static_cast<std::size_t>(st.st_size - start);
    const std::size_t got = platform::readAllAt(fd.get(), window_.data(), wanted, start).bytes;
    fd_ = std::move(fd);
    used_ = got;
    inSync_ = static_cast<off_t>(got) == st.st_size;
    openName_ = path;
    return {};
}

void CServerLog::echoTo(int fd) {
    std::lock_guard<std::mutex> guard(lock_);
    echoFd_ = fd;
}

void CServerLog::write(std::string_view text) {
    std::lock_guard<std::mutex> guard(lock_);
    const bool ended = text.ends_with("\r\n");
    std::string line = escapeControls(ended ? text.substr(0, text.size() - 2) : text);
    if (echoFd_ >= 0) (void)platform::writeAll(echoFd_, line + "\n");
    if (!fd_) return;
    if (ended || line.size() >= 2) line += "\r\n";
    if (line.size() >= kWindowSize) line = line.substr(0, kWindowSize - 3) + "\r\n";

    const std::size_t before = used_;  // the file's length while it is in sync
    bool trimmed = false;
    if (used_ + line.size() >= kWindowSize) {
        const char* window = window_.data() + begin_;
        std::size_t cut = 0;
        while (cut < used_) {
            const char* lf = static_cast<const char*>(std::memchr(window + cut, '\n', used_ - cut));
            cut = lf ? static_cast<std::size_t>(lf - window) + 1 : used_;
            if (used_ - cut + line.size() < kWindowSize) break;
        }
        begin_ += cut;
        used_ -= cut;
        trimmed = true;
    }
    if (begin_ + used_ + line.size() > window_.size()) {
        std::memmove(window_.data(), window_.data() + begin_, used_);
        begin_ = 0;
    }
    std::memcpy(window_.data() + begin_ + used_, line.data(), line.size());
    used_ += line.size();
    // While the file holds everything before the new line, appending is enough. A rewrite
    // that is no shorter than the file leaves nothing behind it to cut off.
    if (trimmed || !inSync_) {
        const bool shorter = !inSync_ || used_ < before;
        inSync_ = platform::writeAllAt(fd_.get(), window_.data() + begin_, used_, 0).ok() &&
                  (!shorter || ::ftruncate(fd_.get(), static_cast<off_t>(used_)) == 0);
    } else {
        inSync_ = platform::writeAllAt(fd_.get(), line.data(), line.size(), static_cast<off_t>(used_ - line.size())).ok();
    }
}

void CServerLog::close() {
    std::lock_guard<std::mutex> guard(lock_);
    closeLocked();
}

bool CServerLog::isOpen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return fd_.valid();
}

void CServerLog::closeLocked() {
    fd_.reset();
    openName_.clear();
    window_.clear();
    window_.shrink_to_fit();
    begin_ = 0;
    used_ = 0;
}

}  // namespace pinftpd
