#include "camlink/Memory.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

namespace camlink {

struct MemBlock {
    std::vector<std::uint8_t> bytes;
};

namespace {
std::atomic<std::size_t> liveBlocks{0};
}

MemHandle memAlloc(std::size_t size) {
    try {
        auto* block = new MemBlock{std::vector<std::uint8_t>(size)};
        ++liveBlocks;
        return block;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

MemHandle memAllocCopy(std::span<const std::uint8_t> bytes) {
    MemHandle block = memAlloc(bytes.size());
    if (block) std::copy(bytes.begin(), bytes.end(), block->bytes.begin());
    return block;
}

std::uint8_t* memLock(MemHandle handle) { return handle ? handle->bytes.data() : nullptr; }

std::size_t memSize(MemHandle handle) { return handle ? handle->bytes.size() : 0; }

bool memResize(MemHandle handle, std::size_t size) {
    if (!handle) return false;
    try {
        handle->bytes.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

void memFree(MemHandle handle) {
    if (!handle) return;
    delete handle;
    --liveBlocks;
}

std::size_t memBlocksInUse() { return liveBlocks.load(); }

std::span<std::uint8_t> memBytes(MemHandle handle) {
    return handle ? std::span<std::uint8_t>(handle->bytes) : std::span<std::uint8_t>();
}

}  // namespace camlink
