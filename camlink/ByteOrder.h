/*
 * Turns byte pairs into 16-bit numbers and back by the one flag, and builds the 32-bit forms from
 * two such halves, so the host's own byte order never matters.
 */
#pragma once
// Reading and writing 16- and 32-bit numbers in either byte order, bounds-checked by callers.
#include <cstdint>
#include <span>

namespace camlink {

struct ByteOrder {
    bool bigEndian = false;

    std::uint16_t get16(std::span<const std::uint8_t> d, std::size_t at) const {
        return bigEndian ? std::uint16_t(d[at] << 8 | d[at + 1]) : std::uint16_t(d[at + 1] << 8 | d[at]);
    }
    std::uint32_t get32(std::span<const std::uint8_t> d, std::size_t at) const {
        // The bytes 12 34 56 78 read as 0x12345678 big-endian and 0x78563412 little-endian. The
        // high half is widened before the shift, which keeps its top bit out of a signed int.
        return bigEndian ? std::uint32_t(get16(d, at)) << 16 | get16(d, at + 2)
                         : std::uint32_t(get16(d, at + 2)) << 16 | get16(d, at);
    }
    void put16(std::span<std::uint8_t> d, std::size_t at, std::uint16_t v) const {
        d[at + (bigEndian ? 0 : 1)] = std::uint8_t(v >> 8);
        d[at + (bigEndian ? 1 : 0)] = std::uint8_t(v);
    }
    void put32(std::span<std::uint8_t> d, std::size_t at, std::uint32_t v) const {
        put16(d, at + (bigEndian ? 0 : 2), std::uint16_t(v >> 16));
        put16(d, at + (bigEndian ? 2 : 0), std::uint16_t(v));
    }
};

inline constexpr ByteOrder kLittleEndian{false};
inline constexpr ByteOrder kBigEndian{true};

}  // namespace camlink
