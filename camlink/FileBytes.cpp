#include "camlink/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <utility>

#include "platform/fs/FdIo.h"
#include "platform/fs/PathNames.h"
#include "platform/fs/TempFile.h"
#include "platform/fs/UniqueFd.h"

namespace camlink {
namespace {

// Reads until `room` is full or the file ends; the number of bytes read, or none with `error` set.
std::optional<std::size_t> readInto(int fd, std::span<std::uint8_t> room, int& error) {
    const platform::ReadResult got = platform::readAll(fd, room);
    if (!got.ok()) {
        error = got.error;
        return std::nullopt;
    }
    return got.bytes;
}

int readUpTo(int fd, std::size_t length, std::vector<std::uint8_t>& out) {
    try {
        out.resize(length);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    int error = 0;
    std::optional<std::size_t> done = readInto(fd, out, error);
    if (!done) return error;
    out.resize(*done);
    return 0;
}

// The status of the open file, which is no folder and no longer than `limit`; 0 or the errno value.
int checkedStatus(int fd, std::uint64_t limit, struct stat& st) {
    if (::fstat(fd, &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (std::uint64_t(st.st_size) > limit) return EFBIG;
    return 0;
}

// Opens the file for reading and gives its status, its size checked against `limit`; 0 or
// the errno value.
int openChecked(const std::string& path, std::uint64_t limit, platform::UniqueFd& file, struct stat& st) {
    file.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return errno;
    return checkedStatus(file.get(), limit, st);
}

std::int64_t nanoseconds(const struct timespec& time) { return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; }

FileOrigin originOf(const std::string& path, const struct stat& st) {
    FileOrigin origin;
    origin.path = path;
    origin.device = st.st_dev;
    origin.inode = st.st_ino;
    origin.size = std::uint64_t(st.st_size);
    origin.modifiedNs = nanoseconds(st.st_mtim);
    origin.changedNs = nanoseconds(st.st_ctim);
    return origin;
}

// The origin's file for reading at offsets while it is still the file it was, -1 otherwise:
// the descriptor it holds, else one opened into `owned`.
int openUnchanged(const FileOrigin& origin, platform::UniqueFd& owned) {
    int in = origin.opened ? origin.opened->get() : -1;
    if (in < 0) {
        owned.reset(::open(origin.path.c_str(), O_RDONLY | O_CLOEXEC));
        in = owned.get();
    }
    struct stat st{};
    if (in < 0 || ::fstat(in, &st) != 0) return -1;
    const FileOrigin now = originOf(origin.path, st);
    if (now.device != origin.device || now.inode != origin.inode || now.size != origin.size ||
        now.modifiedNs != origin.modifiedNs || (!origin.scratch && now.changedNs != origin.changedNs))
        return -1;
    return in;
}

// Pieces of a copy that the system cannot do between two files: large enough for full-speed
// reads and writes, small enough that a file of any size needs no more memory than this.
constexpr std::size_t kCopyPiece = 1 << 20;

// Copies `length` bytes from `in` at `from` to `out` through a buffer of one piece; the number copied.
std::size_t copyInPieces(int in, off_t from, int out, std::size_t length) {
    std::vector<std::uint8_t> piece;
    try {
        piece.resize(std::min(length, kCopyPiece));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::size_t done = 0;
    while (done < length) {
        const std::size_t want = std::min(piece.size(), length - done);
        const platform::ReadResult got = platform::readAllAt(in, piece.data(), want, from + static_cast<off_t>(done));
        if (!got.ok() || got.bytes != want) break;
        if (!platform::writeAll(out, std::span<const std::uint8_t>(piece.data(), want)).ok()) break;
        done += want;
    }
    return done;
}

// Has the system copy `length` bytes of the origin from `offset` on to the position of `out`,
// for as long as the origin is the file it was; where the system cannot copy between the two
// files (another file system), in pieces. The number of bytes copied.
std::size_t copyFromOrigin(const FileOrigin& origin, std::uint64_t offset, int out, std::size_t length) {
    if (offset > origin.size || length > origin.size - offset) return 0;
    platform::UniqueFd owned;
    const int in = openUnchanged(origin, owned);
    if (in < 0) return 0;
    auto from = static_cast<off_t>(offset);
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::copy_file_range(in, &from, out, nullptr, length - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // not between these two files (or the origin ended)
        done += static_cast<std::size_t>(n);
    }
    return done + copyInPieces(in, from, out, length - done);
}

// Writes the bytes into the empty file `out`, copied from their origin where that can be done.
int writeCopying(int out, std::size_t length, const BytesSource& bytes, const FileOrigin& origin,
                 std::uint64_t offset) {
    const std::size_t copied = copyFromOrigin(origin, offset, out, length);
    if (copied == length) return 0;
    // The bytes in memory are the ones that count: they go over whatever was copied.
    const std::span<const std::uint8_t> inMemory = bytes();
    if (inMemory.size() != length) return EIO;  // they could not be had any more
    if (copied > 0 && ::lseek(out, 0, SEEK_SET) != 0) return errno;
    return platform::writeAll(out, inMemory).error;
}

}  // namespace

int readFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t limit) {
    platform::UniqueFd file;
    struct stat st{};
    if (int error = openChecked(path, limit, file, st)) return error;
    return readUpTo(file.get(), static_cast<std::size_t>(st.st_size), out);
}

int readFileBlock(const std::string& path, MemHandle& out, std::uint64_t limit) {
    platform::UniqueFd file;
    struct stat st{};
    if (int error = openChecked(path, limit, file, st)) return error;
    const auto size = static_cast<std::size_t>(st.st_size);
    int error = ENOMEM;  // unless the read says otherwise
    MemHandle block =
        memAllocFilled(size, [&](std::span<std::uint8_t> room) { return readInto(file.get(), room, error); });
    if (!block) return error;
    if (memSize(block) == size) memKeepOrigin(block, originOf(path, st));
    out = block;
    return 0;
}

int readFileHead(const FileAtOffsets& file, std::size_t length, FileEnds& out) {
    const auto size = static_cast<std::size_t>(file.size());
    try {
        out.head.resize(std::min(size, length));
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    out.tail.clear();
    out.origin = file.origin();
    return file.read(0, out.head) ? 0 : EIO;  // cut while read
}

int readFileTail(const FileAtOffsets& file, std::size_t length, FileEnds& out) {
    const auto size = static_cast<std::size_t>(file.size());
    const std::size_t after = size - std::min(size, out.head.size());
    try {
        out.tail.resize(std::min(after, length));
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    return file.read(size - out.tail.size(), out.tail) ? 0 : EIO;
}

MemHandle deferFileBlock(const FileOrigin& origin, std::span<const std::uint8_t> head) {
    MemHandle block = memAllocDeferred(static_cast<std::size_t>(origin.size), head,
                                       [origin](std::span<std::uint8_t> room) -> std::optional<std::size_t> {
                                           platform::UniqueFd owned;
                                           const int in = openUnchanged(origin, owned);
                                           if (in < 0) return std::nullopt;
                                           const platform::ReadResult got =
                                               platform::readAllAt(in, room.data(), room.size(), 0);
                                           if (!got.ok()) return std::nullopt;
                                           return got.bytes;
                                       });
    memKeepOrigin(block, origin);
    return block;
}

int FileAtOffsets::open(const std::string& path, std::uint64_t limit) {
    // Non-blocking, so that a FIFO put in the file's place cannot hold the open.
    platform::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file) return errno;
    return adopt(std::move(file), path, limit);
}

int FileAtOffsets::adopt(platform::UniqueFd file, const std::string& path, std::uint64_t limit) {
    struct stat st{};
    if (int error = checkedStatus(file.get(), limit, st)) return error;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    origin_ = originOf(path, st);
    origin_.opened = std::make_shared<const platform::UniqueFd>(std::move(file));
    return 0;
}

bool FileAtOffsets::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    const int fd = origin_.opened ? origin_.opened->get() : -1;
    const platform::ReadResult got = platform::readAllAt(fd, out.data(), out.size(), static_cast<off_t>(offset));
    return got.ok() && got.bytes == out.size();
}

int readFileStart(const std::string& path, std::size_t length, std::vector<std::uint8_t>& out) {
    platform::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return errno;
    return readUpTo(file.get(), length, out);
}

int writeFileBytes(const std::string& path, std::span<const std::uint8_t> bytes, bool exclusive,
                   const FileOrigin* origin, std::uint64_t originOffset) {
    return writeFileFrom(path, bytes.size(), [bytes] { return bytes; }, exclusive, origin, originOffset);
}

int writeFileFrom(const std::string& path, std::size_t length, const BytesSource& bytes, bool exclusive,
                  const FileOrigin* origin, std::uint64_t originOffset) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    platform::UniqueFd file(::open(path.c_str(), flags, 0644));
    if (!file) return errno;
    // A copy longer than a piece arrives page by page: reserving its space in one step costs
    // the file system far less than finding it block by block. Bytes from memory, and a short
    // copy, arrive in one step, whose blocks are found together when they are written back;
    // reserving them first would cost a step of its own. Where the space cannot be reserved,
    // the write finds out.
    if (length > kCopyPiece && origin) (void)::fallocate(file.get(), 0, 0, static_cast<off_t>(length));
    int error = 0;
    if (origin) {
        error = writeCopying(file.get(), length, bytes, *origin, originOffset);
    } else if (const std::span<const std::uint8_t> inMemory = bytes(); inMemory.size() != length) {
        error = EIO;
    } else {
        error = platform::writeAll(file.get(), inMemory).error;
    }
    if (const platform::FileResult closed = file.close(); error == 0) error = closed.error;
    if (error != 0) ::unlink(path.c_str());
    return error;
}

int linkScratchFile(FileOrigin& origin, const std::string& path) {
    if (!origin.scratch) return EINVAL;
    platform::UniqueFd owned;
    const int in = openUnchanged(origin, owned);
    if (in < 0) return ESTALE;
    // Linked through the descriptor, so that the name goes to the file just checked.
    const std::string opened = "/proc/self/fd/" + std::to_string(in);
    if (::linkat(AT_FDCWD, opened.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
    // The further name changed its status time.
    std::shared_ptr<const platform::UniqueFd> held = origin.opened;
    if (struct stat st{}; ::fstat(in, &st) == 0) origin = originOf(origin.path, st);
    origin.opened = std::move(held);
    origin.scratch = false;
    return 0;
}

int copyWholeFile(const FileAtOffsets& from, const std::string& path) {
    if (from.size() > SIZE_MAX) return EFBIG;
    return writeFileFrom(path, static_cast<std::size_t>(from.size()), [] { return std::span<const std::uint8_t>(); },
                         false, &from.origin());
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
        platform::UniqueFd file(::open(temp.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        if (!file) error = errno;
        if (!error) error = platform::writeAll(file.get(), bytes).error;
        if (!error && ::fchmod(file.get(), st.st_mode & 07777) != 0) error = errno;
        if (!error && ::fsync(file.get()) != 0) error = errno;
    }
    if (!error && ::rename(temp.path.c_str(), path.c_str()) != 0) error = errno;
    if (error) ::unlink(temp.path.c_str());
    return error;
}

}  // namespace camlink
