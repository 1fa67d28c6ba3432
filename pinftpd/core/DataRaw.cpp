#include "pinftpd/core/DataRaw.h"

#include "platform/fs/FdIo.h"
#include "platform/fs/RenameNoReplace.h"
#include "platform/fs/TempFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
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

// The receive buffer of this thread's uploads, touched once here so that no receive into it
// faults pages in.
char* receiveBuffer() {
    thread_local const std::unique_ptr<char[]> buffer = [] {
        auto made = std::make_unique_for_overwrite<char[]>(CDataRaw::kBufferSize);
        std::memset(made.get(), 0, CDataRaw::kBufferSize);
        return made;
    }();
    return buffer.get();
}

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
    char* buffer = receiveBuffer();
    do {
        platform::IoResult received = from.receive(buffer, kBufferSize);
        if (std::optional<Outcome> ended = outcomeOf(received, log)) return *ended;
        if (!reportedWrite(platform::writeAll(fd_.get(), buffer, static_cast<std::size_t>(received.bytes)).error, log))
            return Outcome::Failed;
    } while (drain);
    return Outcome::MoreLater;
}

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
