#pragma once
// The memory handles of the camera link and EXIF libraries. A handle names one block of
// bytes; whoever receives a handle from an operation owns it and frees it with memFree,
// unless the operation says otherwise.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace camlink {

struct MemBlock;
using MemHandle = MemBlock*;
struct MediaLayout;  // camlink/Media.h
struct FileOrigin;   // camlink/FileBytes.h

// A zero-filled block of `size` bytes; null when there is not enough memory.
MemHandle memAlloc(std::size_t size);
// A block holding a copy of `bytes`; null when there is not enough memory.
MemHandle memAllocCopy(std::span<const std::uint8_t> bytes);
// Fills a block straight from its source without zeroing it first: `fill` writes into the
// `size` bytes it is given and answers how many it wrote (the block keeps that many), or
// nothing when it failed. Null when `fill` failed or there is not enough memory.
using MemFill = std::function<std::optional<std::size_t>(std::span<std::uint8_t> room)>;
MemHandle memAllocFilled(std::size_t size, const MemFill& fill);
// A block of `size` bytes that holds only its first bytes, `head`, for now: `fill` brings all of
// them (the head again included) when they are first asked for (memView, memLock, memBytes,
// memResize, memStore), so that bytes nothing looks at are never read. Where `fill` fails then,
// the block is empty from then on: its view and memSize give 0 bytes. Null without memory.
MemHandle memAllocDeferred(std::size_t size, std::span<const std::uint8_t> head, MemFill fill);
// The bytes the block holds now without being filled: its head while it waits, else all of them.
std::span<const std::uint8_t> memHead(MemHandle handle);
// The block's bytes (null for a null handle). Valid until the block is resized or freed.
std::uint8_t* memLock(MemHandle handle);
std::size_t memSize(MemHandle handle);
// Changes the block's size, keeping its first bytes; false (block unchanged) without memory.
bool memResize(MemHandle handle, std::size_t size);
// Copies `bytes` to the start of the block, growing it first when they do not fit; false
// (block unchanged) without memory.
bool memStore(MemHandle handle, std::span<const std::uint8_t> bytes);
// Has `onFree` run when the block is freed (a file that holds its bytes, to be removed then).
void memOnFree(MemHandle handle, std::function<void()> onFree);
// Frees the block; a null handle is ignored.
void memFree(MemHandle handle);
// Blocks allocated and not yet freed in this process, for tests that check who frees what.
std::size_t memBlocksInUse();

// The block's bytes as a span (empty for a null handle).
std::span<std::uint8_t> memBytes(MemHandle handle);
// The block's bytes for reading only (empty for a null handle).
std::span<const std::uint8_t> memView(MemHandle handle);

// What the libraries learned about a block's bytes, kept with the block for the operations
// that follow: the layout the EXIF library found in them, so that they are not parsed again,
// and the file they were read from, so that writers can have the system copy that file's
// bytes. Any change of the bytes drops both, and a block whose bytes were handed out for
// writing (memLock, memBytes) keeps neither from then on: they may change at any time.
const MediaLayout* memLayout(MemHandle handle);
void memKeepLayout(MemHandle handle, const MediaLayout& layout);
const FileOrigin* memOrigin(MemHandle handle);
void memKeepOrigin(MemHandle handle, const FileOrigin& origin);

// Marks a block as the bytes of a file that is kept as it is (a raw, a HEIF image): the EXIF
// library never writes into it and never extracts parts of it. The mark stays for the life of
// the block, whatever is done with its bytes.
void memKeepAsIs(MemHandle handle);
bool memKeptAsIs(MemHandle handle);

// Owns a handle and frees it when it goes.
struct MemFree {
    void operator()(MemBlock* block) const { memFree(block); }
};
using MemPtr = std::unique_ptr<MemBlock, MemFree>;

}  // namespace camlink
