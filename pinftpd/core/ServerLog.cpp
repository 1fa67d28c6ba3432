#include "pinftpd/core/ServerLog.h"

#include "pinftpd/core/NetworkText.h"
#include "platform/fs/FdIo.h"
#include "platform/text/Ascii.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pinftpd {

CServerLog::CServerLog() : writer_([this] { writeFile(); }) {}

CServerLog::~CServerLog() {
    {
        // closeLocked() returns with the mutex held, so no line can slip in before ending_ is set.
        // The join comes after the release, because the writer needs the mutex to wake and return.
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
    ring_.assign(kRingSize, '\0');
    off_t start = st.st_size > static_cast<off_t>(kWindowSize) ? st.st_size - static_cast<off_t>(kWindowSize) : 0;
    const std::size_t wanted = static_cast<std::size_t>(st.st_size - start);
    const std::size_t got = platform::readAllAt(fd.get(), ring_.data(), wanted, start).bytes;
    fd_ = std::move(fd);
    noteDestinations();
    begin_ = 0;
    end_ = got;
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
    noteDestinations();
}

void CServerLog::write(std::string_view text, std::string_view echoText) {
    // The line is made before the lock is taken: writers on other threads wait only for the copy.
    // A line that goes nowhere is not made at all.
    if (!hasDestination_.load(std::memory_order_acquire)) return;
    const bool ended = text.ends_with("\r\n");
    const std::string line = escapeControls(ended ? text.substr(0, text.size() - 2) : text);
    std::string inFile = line;
    if (ended || inFile.size() >= 2) inFile += "\r\n";
    if (inFile.size() >= kWindowSize) inFile = inFile.substr(0, kWindowSize - 3) + "\r\n";
    bool first;
    {
        std::unique_lock<std::mutex> guard(lock_);
        if (echoFd_ < 0 && !fd_) return;
        if (fd_) {
            // Room behind the window that the write under way does not read (rarely not there:
            // only when a whole window of lines comes in during one write).
            caughtUp_.wait(guard, [&] { return !fd_ || !writing_ || end_ + inFile.size() <= writingFrom_ + kRingSize; });
            if (fd_) {
                dropFor(inFile.size());
                append(inFile);
            }
        }
        if (echoFd_ >= 0) echo_.append(echoText.empty() ? line : escapeControls(echoText)).push_back('\n');
        // The writer looks for new lines before it sleeps, so only the first line it has not
        // taken can find it asleep; the lines behind that one need not wake it again.
        first = ++written_ == taken_ + 1;
    }
    if (first) linesWritten_.notify_one();
}

// Drops the oldest whole lines until `size` more bytes fit: the window starts after the first
// LF from which fewer than kWindowSize bytes remain with them, or is emptied.
void CServerLog::dropFor(std::size_t size) {
    if (end_ - begin_ + size < kWindowSize) return;
    std::uint64_t from = std::max(begin_, end_ + size - kWindowSize);
    std::uint64_t start = end_;
    while (from < end_) {
        const std::size_t at = static_cast<std::size_t>(from % kRingSize);
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(end_ - from, kRingSize - at));
        if (const void* lf = std::memchr(ring_.data() + at, '\n', length)) {
            start = from + static_cast<std::size_t>(static_cast<const char*>(lf) - (ring_.data() + at)) + 1;
            break;
        }
        from += length;
    }
    begin_ = start;
    rewrite_ = true;
}

void CServerLog::append(std::string_view line) {
    const std::size_t at = static_cast<std::size_t>(end_ % kRingSize);
    const std::size_t first = std::min(line.size(), kRingSize - at);
    std::memcpy(ring_.data() + at, line.data(), first);
    std::memcpy(ring_.data(), line.data() + first, line.size() - first);
    end_ += line.size();
}

void CServerLog::flush() {
    std::unique_lock<std::mutex> guard(lock_);
    const std::uint64_t target = written_;
    if (done_ >= target) return;
    hurry_ = true;
    hurried_.notify_one();
    caughtUp_.wait(guard, [&] { return done_ >= target; });
}

namespace {

// Writes the ring's bytes at positions [from, to) to the file at `offset`: one pwritev of at
// most two pieces, repeated only for what a short write left.
bool writeRing(int fd, const std::vector<char>& ring, std::uint64_t from, std::uint64_t to, off_t offset) {
    while (from < to) {
        const std::size_t at = static_cast<std::size_t>(from % ring.size());
        const std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, ring.size() - at));
        iovec pieces[2] = {{const_cast<char*>(ring.data() + at), first},
                           {const_cast<char*>(ring.data()), static_cast<std::size_t>(to - from) - first}};
        const ssize_t wrote = ::pwritev(fd, pieces, pieces[1].iov_len ? 2 : 1, offset);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        from += static_cast<std::uint64_t>(wrote);
        offset += wrote;
    }
    return true;
}

}  // namespace

void CServerLog::writeFile() {
    std::string echo;
    std::chrono::steady_clock::time_point lastWrite;
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        linesWritten_.wait(guard, [&] { return taken_ != written_ || ending_; });
        if (taken_ == written_) return;  // ending, and everything is out
        // A line after a quiet moment goes out at once; lines that follow a write closely wait
        // for the lines after them, up to kGather after that write.
        const auto gathered = lastWrite + kGather;
        if (std::chrono::steady_clock::now() < gathered)
            hurried_.wait_until(guard, gathered, [&] { return hurry_ || ending_; });
        hurry_ = false;
        // Take what changed since the last write; the descriptors stay as they are until
        // this write is done (open, close and echoTo wait for it).
        taken_ = written_;
        const int fd = fd_.get();
        std::uint64_t from = 0, to = 0;
        off_t offset = 0;
        bool cut = false;
        if (fd_) {
            // A rewrite no shorter than the file leaves nothing behind it to cut off.
            from = rewrite_ ? begin_ : inFile_;
            to = end_;
            offset = static_cast<off_t>(from - begin_);
            cut = rewrite_ && end_ - begin_ < fileSize_;
            inFile_ = end_;
            rewrite_ = false;
            writingFrom_ = from;
            writing_ = true;
        }
        const int echoFd = echoFd_;
        echo.clear();
        echo.swap(echo_);
        guard.unlock();

        bool failed = false;
        if (fd >= 0) {
            failed = !writeRing(fd, ring_, from, to, offset) ||
                     (cut && ::ftruncate(fd, offset + static_cast<off_t>(to - from)) != 0);
        }
        if (echoFd >= 0 && !echo.empty()) (void)platform::writeAll(echoFd, echo);

        guard.lock();
        if (fd >= 0) {
            // After a failure the file matches nothing known: the next line rewrites it whole.
            if (failed) rewrite_ = true;
            fileSize_ = failed ? kUnknownSize : static_cast<std::size_t>(offset) + static_cast<std::size_t>(to - from);
            writing_ = false;
        }
        done_ = taken_;
        lastWrite = std::chrono::steady_clock::now();
        caughtUp_.notify_all();
    }
}

void CServerLog::close() {
    std::unique_lock<std::mutex> guard(lock_);
    closeLocked(guard);
}

void CServerLog::noteDestinations() { hasDestination_.store(fd_.valid() || echoFd_ >= 0, std::memory_order_release); }

bool CServerLog::isOpen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return fd_.valid();
}

void CServerLog::drainLocked(std::unique_lock<std::mutex>& guard) {
    if (done_ == written_) return;
    hurry_ = true;
    hurried_.notify_one();
    caughtUp_.wait(guard, [&] { return done_ == written_; });
}

void CServerLog::closeLocked(std::unique_lock<std::mutex>& guard) {
    drainLocked(guard);
    fd_.reset();
    noteDestinations();
    openName_.clear();
    ring_.clear();
    ring_.shrink_to_fit();
    begin_ = 0;
    end_ = 0;
}

}  // namespace pinftpd
