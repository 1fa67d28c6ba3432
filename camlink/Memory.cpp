#include "camlink/Memory.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "camlink/FileBytes.h"
#include "camlink/Media.h"

namespace camlink {
namespace {

// Blocks start on a page: copying a block to or from the page cache runs at full speed only
// when both sides share their offset in the page (some processors copy several times slower
// when they differ by a few bytes). The page is found inside an ordinary allocation, which,
// unlike an aligned one, the allocator reuses for the next block of the same size.
constexpr std::size_t kPage = 4096;

// Room for `size` bytes on a page boundary, its content left as it is.
struct PageStorage {
    std::unique_ptr<std::uint8_t[]> allocation;
    std::uint8_t* bytes = nullptr;

    static PageStorage of(std::size_t size) {
        PageStorage storage;
        if (size > SIZE_MAX - kPage) return storage;
        try {
            storage.allocation = std::make_unique_for_overwrite<std::uint8_t[]>(size + kPage - 1);
        } catch (const std::bad_alloc&) {
            return storage;
        }
        const auto address = reinterpret_cast<std::uintptr_t>(storage.allocation.get());
        storage.bytes = storage.allocation.get() + (kPage - address % kPage) % kPage;
        return storage;
    }
};

}  // namespace

struct MemBlock {
    PageStorage storage;
    std::size_t size = 0;
    std::size_t capacity = 0;
    bool handedOut = false;  // a writable pointer went out: the bytes may change at any time
    bool keptAsIs = false;   // a file that is never written to
    // What is known about the bytes besides themselves; forgotten whenever they may change.
    std::optional<MediaLayout> layout;
    std::optional<FileOrigin> origin;
    // A deferred block: `storage` holds the first `held` bytes until `fill` brings them all.
    MemFill fill;
    std::size_t held = 0;
    std::function<void()> onFree;

    std::uint8_t* bytes() const { return storage.bytes; }
    bool waiting() const { return static_cast<bool>(fill); }
    void bytesMayChange() {
        layout.reset();
        origin.reset();
    }
};

namespace {

std::atomic<std::size_t> liveBlocks{0};

MemHandle blockOf(std::size_t size) {
    PageStorage storage = PageStorage::of(size);
    if (!storage.bytes) return nullptr;
    try {
        auto* block = new MemBlock{std::move(storage), size, size, false, false, std::nullopt, std::nullopt, {}, 0, {}};
        ++liveBlocks;
        return block;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Brings all bytes of a deferred block; one that cannot have them is empty from then on.
void fillIn(MemHandle block) {
    if (!block || !block->waiting()) return;
    const MemFill fill = std::move(block->fill);
    block->fill = nullptr;
    PageStorage whole = PageStorage::of(block->size);
    std::optional<std::size_t> filled;
    if (whole.bytes) filled = fill(std::span<std::uint8_t>(whole.bytes, block->size));
    if (filled && *filled == block->size) {
        block->storage = std::move(whole);
        block->capacity = block->size;
        return;
    }
    block->storage = {};
    block->size = block->capacity = 0;
    block->bytesMayChange();
}

}  // namespace

MemHandle memAlloc(std::size_t size) {
    MemHandle block = blockOf(size);
    if (block) std::fill_n(block->bytes(), size, std::uint8_t{0});
    return block;
}

MemHandle memAllocCopy(std::span<const std::uint8_t> bytes) {
    MemHandle block = blockOf(bytes.size());
    if (block) std::copy(bytes.begin(), bytes.end(), block->bytes());
    return block;
}

MemHandle memAllocFilled(std::size_t size, const MemFill& fill) {
    MemHandle block = blockOf(size);
    if (!block) return nullptr;
    std::optional<std::size_t> filled = fill(std::span<std::uint8_t>(block->bytes(), size));
    if (!filled || *filled > size) {
        memFree(block);
        return nullptr;
    }
    block->size = *filled;
    return block;
}

MemHandle memAllocDeferred(std::size_t size, std::span<const std::uint8_t> head, MemFill fill) {
    if (head.size() > size) return nullptr;
    MemHandle block = memAllocCopy(head);
    if (!block) return nullptr;
    block->held = head.size();
    block->size = size;
    block->fill = std::move(fill);
    return block;
}

std::span<const std::uint8_t> memHead(MemHandle handle) {
    if (!handle) return {};
    return {handle->bytes(), handle->waiting() ? handle->held : handle->size};
}

std::uint8_t* memLock(MemHandle handle) { return memBytes(handle).data(); }

std::size_t memSize(MemHandle handle) { return handle ? handle->size : 0; }

bool memResize(MemHandle handle, std::size_t size) {
    if (!handle) return false;
    fillIn(handle);
    if (size > handle->capacity) {
        PageStorage grown = PageStorage::of(size);
        if (!grown.bytes) return false;
        std::copy_n(handle->bytes(), handle->size, grown.bytes);
        handle->storage = std::move(grown);
        handle->capacity = size;
    }
    if (size > handle->size) std::fill(handle->bytes() + handle->size, handle->bytes() + size, std::uint8_t{0});
    handle->size = size;
    handle->bytesMayChange();
    return true;
}

bool memStore(MemHandle handle, std::span<const std::uint8_t> bytes) {
    fillIn(handle);
    if (!handle || (bytes.size() > handle->size && !memResize(handle, bytes.size()))) return false;
    std::copy(bytes.begin(), bytes.end(), handle->bytes());
    handle->bytesMayChange();
    return true;
}

void memOnFree(MemHandle handle, std::function<void()> onFree) {
    if (handle) handle->onFree = std::move(onFree);
}

void memFree(MemHandle handle) {
    if (!handle) return;
    if (handle->onFree) handle->onFree();
    delete handle;
    --liveBlocks;
}

std::size_t memBlocksInUse() { return liveBlocks.load(); }

std::span<std::uint8_t> memBytes(MemHandle handle) {
    if (!handle) return {};
    fillIn(handle);
    handle->handedOut = true;
    handle->bytesMayChange();
    return {handle->bytes(), handle->size};
}

std::span<const std::uint8_t> memView(MemHandle handle) {
    fillIn(handle);
    return handle ? std::span<const std::uint8_t>(handle->bytes(), handle->size) : std::span<const std::uint8_t>();
}

const MediaLayout* memLayout(MemHandle handle) { return handle && handle->layout ? &*handle->layout : nullptr; }

void memKeepLayout(MemHandle handle, const MediaLayout& layout) {
    if (handle && !handle->handedOut) handle->layout = layout;
}

const FileOrigin* memOrigin(MemHandle handle) { return handle && handle->origin ? &*handle->origin : nullptr; }

void memKeepOrigin(MemHandle handle, const FileOrigin& origin) {
    if (handle && !handle->handedOut) handle->origin = origin;
}

void memKeepAsIs(MemHandle handle) {
    if (handle) handle->keptAsIs = true;
}

bool memKeptAsIs(MemHandle handle) { return handle && handle->keptAsIs; }

}  // namespace camlink
