#include "camlink/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/fs/PathNames.h"
#include "platform/fs/TempFile.h"

namespace camlink {
namespace {

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int readUpTo(int fd, std::size_t length, std::vector<std::uint8_t>& out) {
    try {
        out.resize(length);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::read(fd, out.data() + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return 0;
}

}  // namespace

int readFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t limit) {
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return errno;
    struct stat st{};
    if (::fstat(file.fd, &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (std::uint64_t(st.st_size) > limit) return EFBIG;
    return readUpTo(file.fd, static_cast<std::size_t>(st.st_size), out);
}

int readFileStart(const std::string& path, std::size_t length, std::vector<std::uint8_t>& out) {
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return errno;
    return readUpTo(file.fd, length, out);
}

int writeFileBytes(const std::string& path, std::span<const std::uint8_t> bytes, bool exclusive) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    Fd file{::open(path.c_str(), flags, 0644)};
    if (file.fd < 0) return errno;
    int error = writeAll(file.fd, bytes);
    if (error == 0 && ::close(file.fd) != 0) error = errno;
    file.fd = -1;
    if (error != 0) ::unlink(path.c_str());
    return error;
}

int replaceFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return errno;
    platform::TempFileResult temp = platform::uniqueTempFile(platform::splitPath(path).folder.empty()
                                                                 ? std::string(".")
                                                                 : platform::splitPath(path).folder,
                                                             "~XIF");
    if (!temp.ok()) return temp.error;
    int error = 0;
    {
        Fd file{::open(temp.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)};
        if (file.fd < 0) error = errno;
        if (!error) error = writeAll(file.fd, bytes);
        if (!error && ::fchmod(file.fd, st.st_mode & 07777) != 0) error = errno;
        if (!error && ::fsync(file.fd) != 0) error = errno;
    }
    if (!error && ::rename(temp.path.c_str(), path.c_str()) != 0) error = errno;
    if (error) ::unlink(temp.path.c_str());
    return error;
}

}  // namespace camlink
