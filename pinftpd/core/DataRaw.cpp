#include "pinftpd/core/DataRaw.h"

#include "platform/fs/TempFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pinftpd {
namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t count = ::write(fd, data, size);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

CDataRaw::~CDataRaw() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

bool CDataRaw::open(const std::string& folder, const Log& log) {
    platform::TempFileResult made = platform::uniqueTempFile(folder, "NPX");
    if (!made.ok()) {
        log("      ( Can't Get TempFileName(" + std::to_string(made.error) + "). )\r\n");
        return false;
    }
    temporaryPath_ = made.path;
    // The file was just made empty and for this upload alone, so it needs no truncating;
    // on ext4 a truncated empty file is written out in full by close(), in the transfer's time.
    fd_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) {
        log("      ( Can't Open File. )\r\n");
        return false;
    }
    return true;
}

CDataRaw::Outcome CDataRaw::receiveAndWrite(platform::AsyncSocket& from, bool drain, const Log& log) {
    do {
        if (gatheredSize_ + kPieceSize > gathered_.size() && !flush(log)) return Outcome::Failed;
        platform::IoResult received = from.receive(gathered_.data() + gatheredSize_, kPieceSize);
        if (received.bytes == 0) return Outcome::End;
        if (received.wouldBlock()) return Outcome::MoreLater;
        if (received.bytes < 0) {
            log("      ( Can't Receive(" + std::to_string(received.bytes) + "-" + std::to_string(received.error) +
                "). )\r\n");
            return Outcome::Failed;
        }
        gatheredSize_ += static_cast<std::size_t>(received.bytes);
    } while (drain);
    return Outcome::MoreLater;
}

bool CDataRaw::flush(const Log& log) {
    if (gathered_.empty()) gathered_.resize(kWriteSize);
    if (!writeAll(fd_, gathered_.data(), gatheredSize_)) {
        log("      ( Can't Write(" + std::to_string(errno) + "). )\r\n");
        return false;
    }
    gatheredSize_ = 0;
    return true;
}

bool CDataRaw::closeFile(const Log& log) {
    const bool written = flush(log);
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (written && !closed) log("      ( Can't Write(" + std::to_string(errno) + "). )\r\n");
    return written && closed;
}

bool CDataRaw::moveTo(const std::string& target) {
    if (std::rename(temporaryPath_.c_str(), target.c_str()) != 0) return false;
    temporaryPath_.clear();
    return true;
}

}  // namespace pinftpd
