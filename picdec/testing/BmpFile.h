#pragma once
// Bitmap files made in memory for tests: any header values, so that damaged ones can be made
// as easily as good ones.
#include <cstdint>
#include <string>
#include <vector>

namespace picdec::testing {

struct BmpLayout {
    std::int32_t width = 1, height = 1;  // negative height: rows from the top
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    std::uint16_t planes = 1;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint32_t> masks;    // written after the 40-byte header
    std::vector<std::uint8_t> data;      // pixel bytes as they stand in the file
    std::int64_t colourCount = -1;       // -1: the palette's length
    std::int64_t pixelOffset = -1;       // -1: right after header, masks and palette
};

inline void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline std::vector<std::uint8_t> bmpFile(const BmpLayout& s) {
    std::vector<std::uint8_t> out{'B', 'M'};
    const std::uint32_t offset = 14 + s.infoSize + 4 * std::uint32_t(s.masks.size()) +
                                 (s.infoSize == 12 ? 3 : 4) * std::uint32_t(s.palette.size());
    put(out, 0, 4);
    put(out, 0, 4);
    put(out, s.pixelOffset >= 0 ? std::uint32_t(s.pixelOffset) : offset, 4);
    put(out, s.infoSize, 4);
    if (s.infoSize == 12) {
        put(out, std::uint32_t(s.width), 2);
        put(out, std::uint32_t(s.height), 2);
        put(out, s.planes, 2);
        put(out, s.bitCount, 2);
    } else {
        put(out, std::uint32_t(s.width), 4);
        put(out, std::uint32_t(s.height), 4);
        put(out, s.planes, 2);
        put(out, s.bitCount, 2);
        put(out, s.compression, 4);
        put(out, std::uint32_t(s.data.size()), 4);
        put(out, 2835, 4);
        put(out, 2835, 4);
        put(out, s.colourCount >= 0 ? std::uint32_t(s.colourCount) : std::uint32_t(s.palette.size()), 4);
        put(out, 0, 4);
        while (out.size() < 14 + s.infoSize) out.push_back(0);
    }
    for (std::uint32_t m : s.masks) put(out, m, 4);
    for (std::uint32_t c : s.palette) put(out, c, s.infoSize == 12 ? 3 : 4);
    out.insert(out.end(), s.data.begin(), s.data.end());
    const std::uint32_t size = std::uint32_t(out.size());
    for (int i = 0; i < 4; ++i) out[2 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return out;
}

// A 24-bit file of the given pixels (0x00RRGGBB, rows from the top).
inline std::vector<std::uint8_t> bmp24(int width, int height, const std::vector<std::uint32_t>& rgb) {
    BmpLayout s;
    s.width = width;
    s.height = -height;
    const int stride = (width * 3 + 3) / 4 * 4;
    s.data.assign(std::size_t(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb[std::size_t(y) * width + x];
            std::uint8_t* p = s.data.data() + std::size_t(y) * stride + 3 * x;
            p[0] = std::uint8_t(c), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c >> 16);
        }
    return bmpFile(s);
}

}  // namespace picdec::testing
