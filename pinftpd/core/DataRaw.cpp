#include "pinftpd/core/DataRaw.h"

#include "platform/fs/FdIo.h"
#include "platform/fs/RenameNoReplace.h"
#include "platform/fs/TempFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>

namespace pinftpd {
namespace {

// Logs a failed write of the upload's file in the log's form; true when there was none.
bool reportedWrite(int error, const CDataRaw::Log& log) {
    if (error != 0) log("      ( Can't Write(" + std::to_string(error) + "). )\r\n");
    return error == 0;
}

// File systems without unnamed files answer one of these.
bool lacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// The pipe a thread's uploads pass through from socket to file. It is empty between two
// calls of receiveAndWrite(); one that fails with bytes inside drops the pipe, and the next
// upload makes a new one.
class SplicePipe {
public:
    static constexpr int kCapacity = 1 << 20;  // a whole socket buffer in one move

    // This thread's pipe, made when first needed; null when no pipe can be had.
    static SplicePipe* ofThisThread() {
        thread_local SplicePipe pipe;
        if (!pipe.in_ && !pipe.make()) return nullptr;
        return &pipe;
    }
    int in() const { return in_.get(); }
    int out() const { return out_.get(); }
    std::size_t capacity() const { return capacity_; }
    void drop() {
        in_.reset();
        out_.reset();
    }

private:
    bool make() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        out_.reset(ends[0]);
        in_.reset(ends[1]);
        const int capacity = ::fcntl(in(), F_SETPIPE_SZ, kCapacity);  // a smaller pipe also does
        capacity_ = static_cast<std::size_t>(capacity > 0 ? capacity : ::fcntl(in(), F_GETPIPE_SZ));
        return true;
    }

    platform::UniqueFd in_;
    platform::UniqueFd out_;
    std::size_t capacity_ = 0;
};

// What a receive decides for the upload; none when it brought bytes.
std::optional<CDataRaw::Outcome> outcomeOf(const platform::IoResult& received, const CDataRaw::Log& log) {
    if (received.bytes == 0) return CDataRaw::Outcome::End;
    if (received.wouldBlock()) return CDataRaw::Outcome::MoreLater;
    if (received.bytes > 0) return std::nullopt;
    log("      ( Can't Receive(" + std::to_string(received.bytes) + "-" + std::to_string(received.error) + "). )\r\n");
    return CDataRaw::Outcome::Failed;
}

}  // namespace

CDataRaw::~CDataRaw() {
    fd_.reset();
    if (!temporaryName_.empty() && !named_) ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
}

bool CDataRaw::open(int folderFd, const Log& log) {
    folderFd_ = folderFd;
    splicing_ = SplicePipe::ofThisThread() != nullptr;
    fd_.reset(::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd_) return true;
    if (!lacksUnnamedFiles(errno)) {
        log("      ( Can't Get TempFileName(" + std::to_string(errno) + "). )\r\n");
        return false;
    }
    platform::TempFileAt made = platform::uniqueTempFileAt(folderFd, "NPX");
    if (!made.fd) {
        log("      ( Can't Get TempFileName(" + std::to_string(made.error) + "). )\r\n");
        return false;
    }
    fd_ = std::move(made.fd);
    temporaryName_ = made.name;
    return true;
}

CDataRaw::Outcome CDataRaw::receiveAndWrite(platform::AsyncSocket& from, bool drain, const Log& log) {
    if (splicing_) return spliceAndWrite(from, drain, log);
    if (gathered_.empty()) gathered_.resize(kWriteSize);
    do {
        if (gatheredSize_ + kPieceSize > gathered_.size() && !flush(log)) return Outcome::Failed;
        platform::IoResult received = from.receive(gathered_.data() + gatheredSize_, kPieceSize);
        if (std::optional<Outcome> ended = outcomeOf(received, log)) return *ended;
        gatheredSize_ += static_cast<std::size_t>(received.bytes);
    } while (drain);
    return Outcome::MoreLater;
}

CDataRaw::Outcome CDataRaw::spliceAndWrite(platform::AsyncSocket& from, bool drain, const Log& log) {
    SplicePipe* pipe = SplicePipe::ofThisThread();
    if (!pipe) {  // the pipe was dropped and no new one can be had
        splicing_ = false;
        return receiveAndWrite(from, drain, log);
    }
    do {
        platform::IoResult received = from.receiveToPipe(pipe->in(), pipe->capacity());
        if (std::optional<Outcome> ended = outcomeOf(received, log)) return *ended;
        if (!writeFromPipe(pipe->out(), static_cast<std::size_t>(received.bytes), log)) {
            pipe->drop();
            return Outcome::Failed;
        }
    } while (drain && splicing_);
    return drain ? receiveAndWrite(from, drain, log) : Outcome::MoreLater;
}

// Moves `size` bytes from the pipe into the file.
bool CDataRaw::writeFromPipe(int pipeFd, std::size_t size, const Log& log) {
    while (size > 0) {
        const ssize_t moved = ::splice(pipeFd, nullptr, fd_.get(), nullptr, size, SPLICE_F_MOVE);
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0 && errno == EINVAL) return copyFromPipe(pipeFd, size, log);
        if (moved <= 0) return reportedWrite(moved < 0 ? errno : EIO, log);
        size -= static_cast<std::size_t>(moved);
    }
    return true;
}

// A file system that takes no splice: the bytes in the pipe are read and written, and the
// upload goes on without the pipe.
bool CDataRaw::copyFromPipe(int pipeFd, std::size_t size, const Log& log) {
    splicing_ = false;
    gathered_.resize(kWriteSize);
    while (size > 0) {
        const platform::ReadResult read = platform::readAll(pipeFd, gathered_.data(), std::min(size, kWriteSize));
        if (read.bytes == 0) return reportedWrite(read.error ? read.error : EIO, log);
        gatheredSize_ = read.bytes;
        size -= read.bytes;
        if (!flush(log)) return false;
    }
    return true;
}

bool CDataRaw::flush(const Log& log) {
    if (gatheredSize_ == 0) return true;
    if (platform::FileResult written = platform::writeAll(fd_.get(), gathered_.data(), gatheredSize_); !written.ok())
        return reportedWrite(written.error, log);
    gatheredSize_ = 0;
    return true;
}

bool CDataRaw::finishWriting(const Log& log) { return flush(log); }

int CDataRaw::nameAs(const std::string& name) {
    const int result = temporaryName_.empty()
                           ? linkUnnamed(name)
                           : platform::renameNoReplace(folderFd_, temporaryName_.c_str(), folderFd_, name.c_str());
    if (result == 0) named_ = true;
    return result;
}

int CDataRaw::linkUnnamed(const std::string& name) {
    // Linking by the empty path needs a privilege, which is asked for once; without it the
    // descriptor's /proc link names the unnamed file (a longer lookup).
    static std::atomic<bool> emptyPathRefused{false};
    if (!emptyPathRefused.load(std::memory_order_relaxed)) {
        if (::linkat(fd_.get(), "", folderFd_, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno != ENOENT) return errno;
        emptyPathRefused.store(true, std::memory_order_relaxed);
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    return ::linkat(AT_FDCWD, self.c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

bool CDataRaw::syncData(const Log& log) { return reportedWrite(::fdatasync(fd_.get()) == 0 ? 0 : errno, log); }

bool CDataRaw::syncName(const std::string& name, const Log& log) {
    // The folder is held as a path descriptor, which cannot be synced itself.
    const platform::UniqueFd folder(::openat(folderFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int error = !folder ? errno : ::fsync(folder.get()) == 0 ? 0 : errno;
    if (reportedWrite(error, log)) return true;
    (void)::unlinkat(folderFd_, name.c_str(), 0);  // a name that may not survive is not kept
    return false;
}

bool CDataRaw::closeFile(const Log& log) {
    return reportedWrite(fd_.close().error, log);
}

}  // namespace pinftpd
