#pragma once
// Reading a file's bytes at offsets without holding them all: the readers of RIFF, TIFF and
// ISO structures are given one, so that they read only what they walk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace camlink {

// Reads `out.size()` bytes at `offset`; false when they cannot be had.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// Reads from bytes at hand, as from a file of their size.
inline ReadAt spanReader(std::span<const std::uint8_t> data) {
    return [data](std::uint64_t offset, std::span<std::uint8_t> out) {
        if (offset > data.size() || out.size() > data.size() - offset) return false;
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
    };
}

}  // namespace camlink
