#pragma once
// A camera file on disk handed over as a memory block, as the camera link's receive does for
// still images, without ever holding a long file whole in memory: its ends are read, and the
// rest is copied from the file by whoever writes the block out.
#include <cstddef>
#include <functional>

#include "camlink/FileBytes.h"
#include "camlink/Memory.h"

namespace camlink {

// How much of each end of a camera file is read first; a file no longer than both ends is read whole.
inline constexpr std::size_t kFileEndBytes = 64 * 1024;

// The block of the open file, whose head `ends` holds already (readFileHead with
// kFileEndBytes; a file no longer than both ends, read whole, needs none). A JPEG whose ends tell its layout, and any file too long to be read whole,
// waits in its block for the rest, which copies take from the file itself; the layout kept
// with the block says what it is (an unknown one where the ends do not tell, so that it is
// saved as it is). `onFree` runs when the block is freed (a file of its own to remove, which
// a writer of all the block's bytes may take over meanwhile: linkScratchFile), at once on a
// failure. 0 or the errno value.
int fileBlock(const FileAtOffsets& file, FileEnds& ends, MemHandle& out, const std::function<void()>& onFree = {});

}  // namespace camlink
