#include "pinftpd/core/DataRaw.h"

#include "platform/fs/FdIo.h"
#include "platform/fs/TempFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace pinftpd {
namespace {

// File systems without unnamed files answer one of these.
bool lacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

CDataRaw::~CDataRaw() {
    fd_.reset();
    if (!temporaryName_.empty() && !named_) ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
}

bool CDataRaw::open(int folderFd, const Log& log) {
    folderFd_ = folderFd;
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
    if (platform::FileResult written = platform::writeAll(fd_.get(), gathered_.data(), gatheredSize_); !written.ok()) {
        log("      ( Can't Write(" + std::to_string(written.error) + "). )\r\n");
        return false;
    }
    gatheredSize_ = 0;
    return true;
}

bool CDataRaw::finishWriting(const Log& log) { return flush(log); }

int CDataRaw::nameAs(const std::string& name) {
    int result = 0;
    if (!temporaryName_.empty()) {
        result = ::renameat2(folderFd_, temporaryName_.c_str(), folderFd_, name.c_str(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL)  // a file system without that flag
            result = ::renameat(folderFd_, temporaryName_.c_str(), folderFd_, name.c_str());
    } else {
        // The descriptor's /proc link names the unnamed file; linking by the empty path
        // itself needs a privilege.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        result = ::linkat(AT_FDCWD, self.c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW);
        if (result != 0 && errno == ENOENT) result = ::linkat(fd_.get(), "", folderFd_, name.c_str(), AT_EMPTY_PATH);
    }
    if (result != 0) return errno;
    named_ = true;
    return 0;
}

bool CDataRaw::closeFile(const Log& log) {
    const platform::FileResult closed = fd_.close();
    if (!closed.ok()) log("      ( Can't Write(" + std::to_string(closed.error) + "). )\r\n");
    return closed.ok();
}

}  // namespace pinftpd
