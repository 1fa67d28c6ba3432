#include "camlink/FileBlock.h"

#include <cerrno>

#include "camlink/Media.h"

namespace camlink {
namespace {

// Files up to this size whose ends do not tell their layout are read whole and walked.
constexpr std::size_t kWholeBytes = 16 << 20;

// All of the file's bytes in a block of their own. 0 or the errno value.
int readWhole(const FileAtOffsets& file, MemHandle& out) {
    int error = ENOMEM;  // unless the read says otherwise
    out = memAllocFilled(static_cast<std::size_t>(file.size()), [&](std::span<std::uint8_t> room) -> std::optional<std::size_t> {
        if (file.read(0, room)) return room.size();
        error = EIO;
        return std::nullopt;
    });
    return out ? 0 : error;
}

}  // namespace

int fileBlock(const FileAtOffsets& file, FileEnds& ends, MemHandle& out, const std::function<void()>& onFree) {
    const auto size = static_cast<std::size_t>(file.size());
    std::optional<MediaLayout> layout;
    bool whole = size <= 2 * kFileEndBytes;
    int error = 0;
    if (!whole && (error = readFileTail(file, kFileEndBytes, ends)) == 0) {
        layout = jpegLayoutFromEnds(ends.head, ends.tail, size);
        whole = !layout && size <= kWholeBytes;
    }
    // A file of the block's own is its scratch file, which a writer of all of it may take over.
    FileOrigin origin = file.origin();
    origin.scratch = static_cast<bool>(onFree);
    if (error == 0 && whole) {
        error = readWhole(file, out);
        // The writers copy from the file while it is there and unchanged.
        if (error == 0) memKeepOrigin(out, origin);
    } else if (error == 0) {
        out = deferFileBlock(origin, ends.head);
        if (!out) error = ENOMEM;
    }
    if (error != 0) {
        if (onFree) onFree();
        return error;
    }
    if (!whole) memKeepLayout(out, layout.value_or(MediaLayout{MediaForm::Unknown, size, 0}));
    if (onFree) memOnFree(out, onFree);
    return 0;
}

}  // namespace camlink
