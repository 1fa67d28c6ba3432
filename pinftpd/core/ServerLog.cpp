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

CServerLog::CServerLog() : writer_([this] { writeFile(); }) {}

CServerLog::~CServerLog() {
    {
        std::unique_lock<std::mutex> guard(lock_);
        closeLocked(guard);
        ending_ = true;
    }
    linesWritten_.notify_one();
    writer_.join();
}

platform::FileResult CServerLog::open(const std::string& path) {
    std::unique_lock<std::mutex> guard(lock_);
    if (path.empty()) {
        closeLocked(guard);
        return {};
    }
    if (fd_ && platform::ascii::equalsNoCase(openName_, path)) return {};
    closeLocked(guard);
    // The log is rewritten and cut to its window, so it is only ever a plain file of this user
    // reached by its own name: a link planted in a shared folder cannot make the server cut
    // another file, and a fifo or device does not hold the open.
    platform::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!fd) return {errno};
    struct stat st{};
    int error = 0;
    if (::fstat(fd.get(), &st) != 0) error = errno;
    else if (!S_ISREG(st.st_mode)) error = EINVAL;
    else if (st.st_uid != ::geteuid()) error = EPERM;
    // The log is the server's alone while it is open; a second server gets no access.
    else if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) error = EBUSY;
    if (error != 0) return {error};
    window_.assign(2 * kWindowSize, '\0');
    begin_ = 0;
    off_t start = st.st_size > static_cast<off_t>(kWindowSize) ? st.st_size - static_cast<off_t>(kWindowSize) : 0;
    const std::size_t wanted = static_cast<std::size_t>(st.st_size - start);
    const std::size_t got = platform::readAllAt(fd.get(), window_.data(), wanted, start).bytes;
    fd_ = std::move(fd);
    used_ = got;
    inFile_ = got;
    rewrite_ = static_cast<off_t>(got) != st.st_size;
    fileSize_ = static_cast<std::size_t>(st.st_size);
    openName_ = path;
    return {};
}

void CServerLog::echoTo(int fd) {
    std::unique_lock<std::mutex> guard(lock_);
    drainLocked(guard);  // the lines so far belong to the old descriptor
    echoFd_ = fd;
}

void CServerLog::write(std::string_view text, std::string_view echoText) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        const bool ended = text.ends_with("\r\n");
        std::string line = escapeControls(ended ? text.substr(0, text.size() - 2) : text);
        if (echoFd_ >= 0) echo_.append(echoText.empty() ? line : escapeControls(echoText)).push_back('\n');
        else if (!fd_) return;
        ++written_;
        if (fd_) {
            if (ended || line.size() >= 2) line += "\r\n";
            if (line.size() >= kWindowSize) line = line.substr(0, kWindowSize - 3) + "\r\n";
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
                rewrite_ = true;
            }
            if (begin_ + used_ + line.size() > window_.size()) {
                std::memmove(window_.data(), window_.data() + begin_, used_);
                begin_ = 0;
            }
            std::memcpy(window_.data() + begin_ + used_, line.data(), line.size());
            used_ += line.size();
        }
    }
    linesWritten_.notify_one();
}

void CServerLog::flush() {
    std::unique_lock<std::mutex> guard(lock_);
    const std::uint64_t target = written_;
    caughtUp_.wait(guard, [&] { return done_ >= target; });
}

void CServerLog::writeFile() {
    std::string bytes;
    std::string echo;
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        linesWritten_.wait(guard, [&] { return taken_ != written_ || ending_; });
        if (taken_ == written_) return;  // ending, and everything is out
        // Take what changed since the last write; the descriptors stay as they are until
        // this write is done (open, close and echoTo wait for it).
        taken_ = written_;
        const int fd = fd_.get();
        off_t offset = 0;
        bool cut = false;
        bytes.clear();
        if (fd_) {
            const char* window = window_.data() + begin_;
            if (rewrite_) {
                // A rewrite no shorter than the file leaves nothing behind it to cut off.
                bytes.assign(window, used_);
                cut = used_ < fileSize_;
            } else {
                bytes.assign(window + inFile_, used_ - inFile_);
                offset = static_cast<off_t>(inFile_);
            }
            inFile_ = used_;
            rewrite_ = false;
        }
        const int echoFd = echoFd_;
        echo.clear();
        echo.swap(echo_);
        guard.unlock();

        bool failed = false;
        if (fd >= 0) {
            failed = !platform::writeAllAt(fd, bytes.data(), bytes.size(), offset).ok() ||
                     (cut && ::ftruncate(fd, offset + static_cast<off_t>(bytes.size())) != 0);
        }
        if (echoFd >= 0 && !echo.empty()) (void)platform::writeAll(echoFd, echo);

        guard.lock();
        if (fd >= 0) {
            // After a failure the file matches nothing known: the next line rewrites it whole.
            if (failed) rewrite_ = true;
            fileSize_ = failed ? kUnknownSize : static_cast<std::size_t>(offset) + bytes.size();
        }
        done_ = taken_;
        caughtUp_.notify_all();
    }
}

void CServerLog::close() {
    std::unique_lock<std::mutex> guard(lock_);
    closeLocked(guard);
}

bool CServerLog::isOpen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return fd_.valid();
}

void CServerLog::drainLocked(std::unique_lock<std::mutex>& guard) {
    caughtUp_.wait(guard, [&] { return done_ == written_; });
}

void CServerLog::closeLocked(std::unique_lock<std::mutex>& guard) {
    drainLocked(guard);
    fd_.reset();
    openName_.clear();
    window_.clear();
    window_.shrink_to_fit();
    begin_ = 0;
    used_ = 0;
}

}  // namespace pinftpd
