#pragma once
// The memory handles of the camera link and EXIF libraries. A handle names one block of
// bytes; whoever receives a handle from an operation owns it and frees it with memFree,
// unless the operation says otherwise.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace camlink {

struct MemBlock;
using MemHandle = MemBlock*;

// A zero-filled block of `size` bytes; null when there is not enough memory.
MemHandle memAlloc(std::size_t size);
// A block holding a copy of `bytes`; null when there is not enough memory.
MemHandle memAllocCopy(std::span<const std::uint8_t> bytes);
// The block's bytes (null for a null handle). Valid until the block is resized or freed.
std::uint8_t* memLock(MemHandle handle);
std::size_t memSize(MemHandle handle);
// Changes the block's size, keeping its first bytes; false (block unchanged) without memory.
bool memResize(MemHandle handle, std::size_t size);
// Frees the block; a null handle is ignored.
void memFree(MemHandle handle);
// Blocks allocated and not yet freed in this process, for tests that check who frees what.
std::size_t memBlocksInUse();

// The block's bytes as a span (empty for a null handle).
std::span<std::uint8_t> memBytes(MemHandle handle);

// Owns a handle and frees it when it goes.
struct MemFree {
    void operator()(MemBlock* block) const { memFree(block); }
};
using MemPtr = std::unique_ptr<MemBlock, MemFree>;

}  // namespace camlink
