#pragma once
// File reads and writes for the stand-ins; failures come back as errno values.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "camlink/Memory.h"
#include "camlink/ReadAt.h"
#include "platform/fs/UniqueFd.h"

namespace camlink {

// A file that bytes in memory were read from, as it was then. While the file is still the
// same, the system can copy those bytes from it instead of from memory.
struct FileOrigin {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    // A file of the receive's own, written once and never changed after: its status change
    // time is not compared (a further name changes it), and a writer of all its bytes gives it
    // a further name instead of copying them (linkScratchFile).
    bool scratch = false;
    // The file as it was opened, where it still is: a copy checks it and reads from it without
    // looking the path up again (and reads the bytes that were checked, whatever the name
    // points to meanwhile).
    std::shared_ptr<const platform::UniqueFd> opened;
};

// Reads the whole file (at most `limit` bytes; EFBIG beyond). 0 or the errno value.
int readFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t limit = UINT32_MAX);
// Reads the whole file into a new block, with one read where the system allows, and keeps
// the file as the block's origin (at most `limit` bytes; EFBIG beyond). 0 or the errno value;
// `out` is set only on success.
int readFileBlock(const std::string& path, MemHandle& out, std::uint64_t limit = UINT32_MAX);

// A file open for reads at offsets, for parsers that need only some parts of a long file.
class FileAtOffsets {
public:
    FileAtOffsets() = default;

    // 0 or the errno value (EISDIR for a folder, EFBIG beyond `limit` bytes, ELOOP for a
    // symbolic link, which is never followed).
    int open(const std::string& path, std::uint64_t limit = UINT32_MAX);
    // The same for the file open as `file` (for reading) under `path`.
    int adopt(platform::UniqueFd file, const std::string& path, std::uint64_t limit = UINT32_MAX);
    std::uint64_t size() const { return origin_.size; }
    // The file as it was when it was opened.
    const FileOrigin& origin() const { return origin_; }
    // Fills `out` from `offset`; false when the file cannot give that many bytes there.
    bool read(std::uint64_t offset, std::span<std::uint8_t> out) const;
    // read() for the structure readers; it must not outlive this file.
    ReadAt reader() const {
        return [this](std::uint64_t offset, std::span<std::uint8_t> out) { return read(offset, out); };
    }

private:
    FileOrigin origin_;  // holds the descriptor
};

// The first and the last bytes of a file and the file as it was then.
struct FileEnds {
    std::vector<std::uint8_t> head;  // the first min(size, length) bytes
    std::vector<std::uint8_t> tail;  // the last bytes after the head, at most `length`
    FileOrigin origin;
};
// Reads the ends of an open file in two steps, for callers that may not need the tail once they
// have seen the head: the head and the origin, then the tail after that head. 0 or the errno
// value (EIO for a file cut meanwhile).
int readFileHead(const FileAtOffsets& file, std::size_t length, FileEnds& out);
int readFileTail(const FileAtOffsets& file, std::size_t length, FileEnds& out);

// A block of the bytes of the file `origin`, of which it holds `head` (the file's first bytes)
// now and reads the others when they are first asked for; they are read only while the file is
// still the one it was, else the block turns empty (camlink/Memory.h). The origin is kept with
// the block, so that writers copy its bytes from the file. Null without memory.
MemHandle deferFileBlock(const FileOrigin& origin, std::span<const std::uint8_t> head);
// Reads up to `length` bytes from the start of the file.
int readFileStart(const std::string& path, std::size_t length, std::vector<std::uint8_t>& out);

// Writes the bytes to `path`: creates it (exclusively when asked, else replacing what is
// there) and removes a partly written file. 0 or the errno value. With an origin that holds
// the same bytes from `originOffset` on, the system copies them from there while that file is
// unchanged and can be copied from; otherwise they are written from memory.
int writeFileBytes(const std::string& path, std::span<const std::uint8_t> bytes, bool exclusive,
                   const FileOrigin* origin = nullptr, std::uint64_t originOffset = 0);
// The same for bytes that are asked for only where they cannot be copied from the origin (a
// block still waiting for its bytes); a source that gives another length fails with EIO.
using BytesSource = std::function<std::span<const std::uint8_t>()>;
int writeFileFrom(const std::string& path, std::size_t length, const BytesSource& bytes, bool exclusive,
                  const FileOrigin* origin = nullptr, std::uint64_t originOffset = 0);
// Gives the scratch file `origin`, while it is unchanged, the further name `path` (never over an
// existing entry), so that its bytes are written once. 0 with `origin` set to the file as it
// is now and no longer a scratch file, so that it is taken over only once; else the errno value.
int linkScratchFile(FileOrigin& origin, const std::string& path);
// Copies the open file to `path` (replacing what is there) in pieces or by the system, never
// whole in memory; a file that changed meanwhile fails with EIO. 0 or the errno value.
int copyWholeFile(const FileAtOffsets& from, const std::string& path);
// Replaces the file at `path` by the bytes through a file written beside it and renamed over
// it, so that the old or the new content is there at every moment; keeps its permissions.
int replaceFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace camlink
