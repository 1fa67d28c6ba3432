#pragma once
// A decoder for Windows bitmap files of every depth the format knows: 1, 4 and 8 bits with a
// colour table, 16 and 32 bits with or without bit-field masks, 24 bits, RLE4 and RLE8, rows
// bottom-up or top-down. Every header field is checked against the bytes before it is used,
// so a damaged or hostile file gives no picture and never an allocation beyond its limits.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace picdec {

// Pictures larger than this in either direction, or in pixels, are refused.
inline constexpr int kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

// A decoded picture: rows from the top, pixels 0xAARRGGBB.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// True when the picture's size is one this handler accepts.
bool acceptableSize(std::int64_t width, std::int64_t height);

std::optional<Pixels> decodeBmp(std::span<const std::uint8_t> file);

}  // namespace picdec
