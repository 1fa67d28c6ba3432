/*
 * Decodes a BMP held in memory into 32-bit ARGB pixels, top row first. decodeBmp has readHeader
 * check and normalise the header, makes sure that uncompressed rows are all present, and then
 * fills the picture through decodeRows or decodeRle. Those two rely on the checks already made:
 * limits on the sides, a palette that covers any index of the bit depth, and a pixel offset inside
 * the file. Whatever is refused comes back as an empty optional, with no partial picture.
 */
#include "picdec/BmpDecoder.h"

#include <bit>
#include <cstring>

namespace picdec {
namespace {

enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// Little-endian reads at offsets that the caller has checked.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) {
    // Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::int32_t i32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }

// One colour channel given by a mask of contiguous bits, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // A zero mask is a valid, absent channel with no bits. 0x03E0 gives shift 5 and value 0x1F;
    // 0x1F & 0x20 is 0, so it is contiguous with 5 bits. Mask 0x05 gives 5 & 6 = 4 and is refused.
    static std::optional<Channel> of(std::uint32_t mask) {
        Channel c;
        c.mask = mask;
        if (mask == 0) return c;
        c.shift = std::countr_zero(mask);
        const std::uint32_t value = mask >> c.shift;
        if ((value & (value + 1)) != 0) return std::nullopt;  // holes in the mask
        c.bits = std::popcount(value);
        return c;
    }
    std::uint32_t extract(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint32_t value = (pixel & mask) >> shift;
        // Wider channels lose their low bits; a 10-bit value is shifted down by 2.
        if (bits >= 8) return value >> (bits - 8);
        const std::uint32_t max = (std::uint32_t{1} << bits) - 1;
        // Rounds to the nearest step, so that the largest value gives exactly 255. For 5 bits, 16
        // becomes (4080 + 15) / 31 = 132 and 31 becomes 255.
        return (value * 255 + max / 2) / max;
    }
};

struct Masks {
    Channel red, green, blue, alpha;
    std::uint32_t argb(std::uint32_t pixel) const {
        // Without an alpha mask the pixel is opaque, not transparent.
        const std::uint32_t a = alpha.bits ? alpha.extract(pixel) : 0xFF;
        return a << 24 | red.extract(pixel) << 16 | green.extract(pixel) << 8 | blue.extract(pixel);
    }
};

std::optional<Masks> masksOf(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    auto red = Channel::of(r), green = Channel::of(g), blue = Channel::of(b), alpha = Channel::of(a);
    if (!red || !green || !blue || !alpha) return std::nullopt;
    // Channels that share a bit are refused, and so is an alpha mask that overlaps a colour.
    if ((r & g) || (r & b) || (g & b) || ((r | g | b) & a)) return std::nullopt;
    return Masks{*red, *green, *blue, *alpha};
}

// The header in a uniform shape: `height` is positive and the row order is in `topDown`. A
// `paletteOffset` of 0 means that it has not been set yet.
struct Header {
    std::int64_t width = 0, height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = Rgb;
    std::uint32_t colourCount = 0;
    std::size_t paletteOffset = 0;
    int paletteEntrySize = 4;
    std::size_t pixelOffset = 0;
    Masks masks;
};

// Fills `h` and returns true only if the later steps can rely on it. On false `h` may be partly
// filled and must not be used.
bool readHeader(std::span<const std::uint8_t> file, Header& h) {
    const std::size_t size = file.size();
    if (size < 14 + 12 || file[0] != 'B' || file[1] != 'M') return false;
    const std::uint8_t* d = file.data();
    h.pixelOffset = u32(d + 10);
    const std::uint32_t infoSize = u32(d + 14);
    // The size is at least 26 here, so the subtraction cannot wrap. Once this holds, fields within
    // the stated header length can be read without further checks.
    if (infoSize > size - 14) return false;
    std::uint32_t masksGiven[4] = {0, 0, 0, 0};
    bool haveMasks = false;
    if (infoSize == 12) {  // the old core header
        // Sides in this header are unsigned 16-bit numbers, so there is no top-down form, and
        // palette entries have 3 bytes without the spare fourth.
        h.width = u16(d + 18);
        h.height = u16(d + 20);
        if (u16(d + 22) != 1) return false;
        h.bitCount = u16(d + 24);
        h.paletteEntrySize = 3;
        if (h.bitCount > 8) h.colourCount = 0;
    } else if (infoSize >= 40) {
        h.width = i32(d + 18);
        const std::int32_t height = i32(d + 22);
        h.topDown = height < 0;
        // Widened before the sign change, as the lowest 32-bit value has no positive counterpart
        // in 32 bits.
        h.height = h.topDown ? -std::int64_t{height} : height;
        if (u16(d + 26) != 1) return false;
        h.bitCount = u16(d + 28);
        h.compression = u32(d + 30);
        h.colourCount = u32(d + 46);
        if (h.compression == BitFields || h.compression == AlphaBitFields) {
            const std::size_t count = h.compression == AlphaBitFields ? 4 : 3;
            // Masks sit in the larger headers, or right after the 40-byte one.
            const std::size_t at = 14 + 40;
            // The masks start at offset 54 either way. After a 40-byte header three masks take 12
            // more bytes, so the palette starts at 14 + 40 + 12 = 66; a header of 52 bytes already
            // includes them.
            const std::size_t extra = infoSize >= 40 + 4 * count ? 0 : 4 * count;
            if (at + 4 * count > size) return false;
            for (std::size_t i = 0; i < count; ++i) masksGiven[i] = u32(d + at + 4 * i);
            // A header of 56 bytes or more has room for a fourth mask at offset 66, even when the
            // compression value announces three.
            if (infoSize >= 56 && count == 3) masksGiven[3] = u32(d + at + 12);
            haveMasks = true;
            h.paletteOffset = 14 + infoSize + extra;
        }
    } else {
        return false;
    }
    if (h.paletteOffset == 0) h.paletteOffset = 14 + infoSize;
    // Done before any arithmetic on the sides, which keeps the later row and buffer sizes within
    // bounds.
    if (!acceptableSize(h.width, h.height)) return false;

    switch (h.bitCount) {
        case 1: case 4: case 8:
            // A count of 0 stands for the full table, 16 colours at 4 bits. A count above that is
            // refused.
            if (h.colourCount == 0 || h.colourCount > (1u << h.bitCount)) {
                if (h.colourCount > (1u << h.bitCount)) return false;
                h.colourCount = 1u << h.bitCount;
            }
            break;
        case 16: case 24: case 32:
            if (h.colourCount > 256) return false;  // an optional colour table, never used
            break;
        default:
            return false;
    }
    if (h.compression == Rle8 && h.bitCount != 8) return false;
    if (h.compression == Rle4 && h.bitCount != 4) return false;
    if ((h.compression == Rle8 || h.compression == Rle4) && h.topDown) return false;
    if (haveMasks && h.bitCount != 16 && h.bitCount != 32) return false;
    // With the known kinds ruled out and no masks read, what is left is a compression that this
    // decoder does not handle.
    if (h.compression != Rgb && h.compression != Rle8 && h.compression != Rle4 && !haveMasks) return false;

    if (haveMasks) {
        auto masks = masksOf(masksGiven[0], masksGiven[1], masksGiven[2], masksGiven[3]);
        if (!masks) return false;
        h.masks = *masks;
    } else if (h.bitCount == 16) {
        // Five bits for each colour, with the top bit ignored. The masks are fixed, contiguous and
        // apart, so masksOf cannot come back empty here.
        h.masks = *masksOf(0x7C00, 0x03E0, 0x001F, 0);
    } else {
        // The alpha mask is 0, so the top byte of plain 32-bit pixels is ignored and they come out
        // opaque.
        h.masks = *masksOf(0xFF0000, 0xFF00, 0xFF, 0);
    }

    const std::uint64_t paletteBytes = std::uint64_t{h.colourCount} * h.paletteEntrySize;
    if (h.bitCount <= 8 && h.paletteOffset + paletteBytes > size) return false;
    // The row check in decodeBmp subtracts this offset from the file size and would wrap without
    // this.
    if (h.pixelOffset >= size) return false;
    return true;
}

std::vector<std::uint32_t> paletteOf(std::span<const std::uint8_t> file, const Header& h) {
    // The table has an entry for each index the bit depth can express, not just for the colours
    // given. A 4-bit file with 10 colours still gets 16 entries, the last 6 opaque black, so pixel
    // indexes need no check.
    std::vector<std::uint32_t> palette(std::size_t{1} << (h.bitCount <= 8 ? h.bitCount : 0), 0xFF000000);
    if (h.bitCount > 8) return palette;
    for (std::uint32_t i = 0; i < h.colourCount; ++i) {
        const std::uint8_t* e = file.data() + h.paletteOffset + std::size_t{i} * h.paletteEntrySize;
        palette[i] = 0xFF000000u | std::uint32_t{e[2]} << 16 | std::uint32_t{e[1]} << 8 | e[0];
    }
    return palette;
}

bool decodeRows(std::span<const std::uint8_t> file, const Header& h, const std::vector<std::uint32_t>& palette,
                Pixels& out) {
    // Rows are padded to a multiple of 4 bytes. Five pixels of 24 bits are 120 bits: (120 + 31) /
    // 32 * 4 = 16 bytes, one of them padding.
    const std::uint64_t stride = (static_cast<std::uint64_t>(h.width) * h.bitCount + 31) / 32 * 4;
    for (std::int64_t row = 0; row < h.height; ++row) {
        const std::uint8_t* src = file.data() + h.pixelOffset + row * stride;
        // Rows are stored bottom first unless the height was negative, while the output starts at
        // the top.
        const std::int64_t y = h.topDown ? row : h.height - 1 - row;
        std::uint32_t* dst = out.argb.data() + y * h.width;
        for (std::int64_t x = 0; x < h.width; ++x) {
            switch (h.bitCount) {
                // The leftmost pixel is in the highest bit; likewise the high half of the byte
                // comes first at 4 bits.
                case 1: dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
                case 4: dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
                case 8: dst[x] = palette[src[x]]; break;
                case 16: dst[x] = h.masks.argb(u16(src + 2 * x)); break;
                case 24: dst[x] = 0xFF000000u | std::uint32_t{src[3 * x + 2]} << 16 | src[3 * x + 1] << 8 | src[3 * x]; break;
                case 32: dst[x] = h.masks.argb(u32(src + 4 * x)); break;
            }
        }
    }
    return true;
}

// Run-length data: runs and literal groups, ended by an end-of-bitmap mark or the data's
// end. Pixels the data never reaches keep colour 0 of the table.
bool decodeRle(std::span<const std::uint8_t> file, const Header& h, const std::vector<std::uint32_t>& palette,
               Pixels& out) {
    const bool four = h.compression == Rle4;
    std::fill(out.argb.begin(), out.argb.end(), palette[0]);
    std::size_t at = h.pixelOffset;
    const std::size_t end = file.size();
    std::int64_t x = 0, row = 0;  // row counts from the bottom
    const auto put = [&](std::uint8_t index) {
        // Pixels past the right edge or the top are dropped, but x still advances, so an overlong
        // run neither wraps into the next row nor writes outside the buffer.
        if (x < h.width && row < h.height) out.argb[(h.height - 1 - row) * h.width + x] = palette[index];
        ++x;
    };
    while (at + 2 <= end && row < h.height) {
        const std::uint8_t count = file[at], value = file[at + 1];
        at += 2;
        if (count > 0) {
            // At 4 bits a run alternates between the two halves of its byte: count 5 with 0x12
            // gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // delta
            // The two bytes after the mark move the position right and up. The skipped pixels keep
            // the fill colour, and a jump past the last row ends the loop.
            if (at + 2 > end) return false;
            x += file[at];
            row += file[at + 1];
            at += 2;
        } else {  // a literal group of `value` pixels, padded to 16 bits
            // Five literal pixels at 4 bits need 3 bytes and take up 4 with padding; at 8 bits
            // they need 5 and take up 6.
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (at + bytes > end) return false;
            for (int i = 0; i < value; ++i) {
                const std::uint8_t b = file[at + (four ? i / 2 : i)];
                put(four ? ((i & 1) ? b & 0xF : b >> 4) : b);
            }
            // The check above covers the pixel bytes alone, so the pad byte may be absent at the
            // end of the data. The step is then cut to what is left, which keeps `at` from passing
            // `end`.
            at += padded < end - at ? padded : end - at;
        }
    }
    return true;
}

}  // namespace

bool acceptableSize(std::int64_t width, std::int64_t height) {
    // The sides are limited before they are multiplied, so a huge width or height never reaches
    // the product.
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

std::optional<Pixels> decodeBmp(std::span<const std::uint8_t> file) {
    Header h;
    if (!readHeader(file, h)) return std::nullopt;
    // Uncompressed rows must all be there before the picture's buffer is made; run-length
    // data may skip, so its buffer is bounded by the size limits alone.
    if (h.compression != Rle4 && h.compression != Rle8 &&
        (static_cast<std::uint64_t>(h.width) * h.bitCount + 31) / 32 * 4 * h.height > file.size() - h.pixelOffset)
        return std::nullopt;
    Pixels out;
    out.width = static_cast<int>(h.width);
    out.height = static_cast<int>(h.height);
    out.argb.assign(static_cast<std::size_t>(h.width * h.height), 0);
    // Built for each bit depth; above 8 bits it is a single black entry that decodeRows does not
    // use.
    const std::vector<std::uint32_t> palette = paletteOf(file, h);
    const bool ok = h.compression == Rle4 || h.compression == Rle8 ? decodeRle(file, h, palette, out)
                                                                    : decodeRows(file, h, palette, out);
    // Fails only for run-length data cut off inside a delta or a literal group. Data that merely
    // stops between two codes counts as complete.
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace picdec
