/*
 * Checks decodeBmp against bitmap files built in memory. Good layouts of each kind are compared
 * pixel for pixel, and a good file is then damaged in one respect at a time and must be refused.
 * Further cases place colour masks inside a long header and give run lengths that reach beyond the
 * picture. The files come from bmpFile, which writes header values as given, even contradictory
 * ones.
 */
#include "picdec/BmpDecoder.h"

#include <gtest/gtest.h>

#include "picdec/testing/BmpFile.h"

namespace picdec {
namespace {

using testing::BmpLayout;
using testing::bmpFile;

// One file layout and the pixels it must decode to; the name appears in failure messages.
struct Variant {
    const char* name;
    BmpLayout layout;
    std::vector<std::uint32_t> expected;  // 0xAARRGGBB, rows from the top
};

// Takes the fields that vary between cases and leaves the rest at the defaults of BmpLayout. A
// negative h asks for rows from the top.
BmpLayout layout(int w, int h, std::uint16_t bits, std::vector<std::uint8_t> data, std::vector<std::uint32_t> palette = {},
             std::uint32_t compression = 0, std::vector<std::uint32_t> masks = {}) {
    BmpLayout s;
    s.width = w;
    s.height = h;
    s.bitCount = bits;
    s.data = std::move(data);
    s.palette = std::move(palette);
    s.compression = compression;
    s.masks = std::move(masks);
    return s;
}

// All opaque: files without an alpha mask are expected to decode with alpha 0xFF.
constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, K = 0xFF000000, W = 0xFFFFFFFF;

std::vector<Variant> variants() {
    BmpLayout core = layout(2, 1, 1, {0b10000000, 0, 0, 0}, {0x000000, 0xFF0000});
    // A 12-byte header makes bmpFile write 16-bit sizes and 3-byte palette entries. The top bits 1
    // and 0 of the data pick red, then black.
    core.infoSize = 12;
    // Rows are padded to 4 bytes. In the first case 0b10100000 holds the indexes 1, 0, 1, so
    // white, black, white is the lower row and stands last in the expected list. Words are
    // little-endian: 0x00, 0x7C is 0x7C00, full red in 5-5-5. In the run-length cases, pixels that
    // no run or literal reaches are expected to be black.
    return {
        // bottom-up: the first row in the file is the picture's last
        {"1 bit", layout(3, 2, 1, {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0}, {0x000000, 0xFFFFFF}), {K, W, K, W, K, W}},
        {"4 bits", layout(3, 1, 4, {0x12, 0x00, 0, 0}, {0x000000, 0xFF0000, 0x00FF00}), {R, G, K}},
        {"8 bits top-down", layout(2, -2, 8, {1, 2, 0, 0, 2, 1, 0, 0}, {0, 0xFF0000, 0x0000FF}), {R, B, B, R}},
        {"16 bits 5-5-5", layout(2, 1, 16, {0x00, 0x7C, 0x1F, 0x00}), {R, B}},
        {"16 bits 5-6-5 masks", layout(2, 1, 16, {0xE0, 0x07, 0x00, 0xF8}, {}, 3, {0xF800, 0x07E0, 0x001F}), {G, R}},
        {"24 bits", layout(2, 1, 24, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0}), {B, G}},
        {"32 bits, fourth byte ignored", layout(1, 1, 32, {0x01, 0x02, 0x03, 0x00}), {0xFF030201}},
        {"32 bits alpha masks", layout(1, 1, 32, {0x11, 0x22, 0x33, 0x80}, {}, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
         {0x80332211}},
        {"core header", core, {R, K}},
        // RLE8: a run of 2, end of line, a literal of 3 (padded), end of bitmap
        {"RLE8", layout(3, 2, 8, {2, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 1}, {0, 0xFF0000, 0x0000FF}, 1), {B, R, B, R, R, K}},
        // RLE4: run of 3 alternating 1,2; delta one right; end
        {"RLE4 with delta", layout(4, 1, 4, {3, 0x12, 0, 2, 0, 0, 0, 1}, {0, 0xFF0000, 0x00FF00}, 2), {R, G, R, K}},
    };
}

TEST(BmpDecoder, DecodesEveryDepthAndLayout) {
    for (const Variant& v : variants()) {
        SCOPED_TRACE(v.name);
        const auto pixels = decodeBmp(bmpFile(v.layout));
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels->width, v.layout.width);
        // The sign of the height only tells the row order; the decoded height is positive.
        EXPECT_EQ(pixels->height, v.layout.height < 0 ? -v.layout.height : v.layout.height);
        EXPECT_EQ(pixels->argb, v.expected);
    }
}

TEST(BmpDecoder, MasksInsideALargeHeader) {
    // Compression 3 without a mask list: bmpFile fills the rest of the long header with zeros, and
    // the masks are written into it below.
    BmpLayout s = layout(1, 1, 32, {0x11, 0x22, 0x33, 0x80}, {}, 3);
    s.infoSize = 124;
    std::vector<std::uint8_t> file = bmpFile(s);
    const std::uint32_t masks[4] = {0xFF, 0xFF00, 0xFF0000, 0};  // red in the lowest byte
    // The masks follow the 14-byte file header and the first 40 bytes of the information header,
    // so red starts at byte 54.
    for (int m = 0; m < 4; ++m)
        for (int i = 0; i < 4; ++i) file[14 + 40 + 4 * m + i] = std::uint8_t(masks[m] >> (8 * i));
    const auto pixels = decodeBmp(file);
    ASSERT_TRUE(pixels);
    // Red comes from the lowest byte, 0x11. The alpha mask is 0, so the fourth byte, 0x80, is
    // ignored and the pixel is opaque.
    EXPECT_EQ(pixels->argb[0], 0xFF112233u);
}

TEST(BmpDecoder, RefusesDamagedAndHostileFiles) {
    // A row of two 24-bit pixels takes 6 bytes, padded to 8, so two rows need exactly 16.
    const BmpLayout good = layout(2, 2, 24, std::vector<std::uint8_t>(16, 0));
    // The undamaged file must decode, or the refusals below would prove nothing.
    ASSERT_TRUE(decodeBmp(bmpFile(good)));
    struct Damage {
        const char* name;
        std::function<void(BmpLayout&)> change;
    };
    // Several cases sit just past a limit: 15 data bytes are one too few, and 16384 by 16384 keeps
    // each side within kMaxSide but makes 2^28 pixels against 2^24 allowed. The masks 0xFF and
    // 0xF0 share four bits.
    const std::vector<Damage> damages = {
        {"zero width", [](BmpLayout& s) { s.width = 0; }},
        {"absurd size", [](BmpLayout& s) { s.width = 0x7FFFFFFF, s.height = 0x7FFFFFFF; }},
        {"too many pixels", [](BmpLayout& s) { s.width = 16384, s.height = 16384; }},
        {"rows cut short", [](BmpLayout& s) { s.data.resize(15); }},
        {"pixels past the end", [](BmpLayout& s) { s.pixelOffset = 1000; }},
        {"two planes", [](BmpLayout& s) { s.planes = 2; }},
        {"7 bits", [](BmpLayout& s) { s.bitCount = 7; }},
        {"unknown header size", [](BmpLayout& s) { s.infoSize = 20; }},
        {"unknown compression", [](BmpLayout& s) { s.compression = 4; }},
        {"palette past the end", [](BmpLayout& s) { s.bitCount = 8, s.colourCount = 200; }},
        {"more colours than the depth has", [](BmpLayout& s) { s.bitCount = 1, s.palette = {0, 0, 0}; }},
        {"masks with holes", [](BmpLayout& s) { s.bitCount = 16, s.compression = 3, s.masks = {0x0F0F, 0xF0, 0x3000}; }},
        {"overlapping masks", [](BmpLayout& s) { s.bitCount = 16, s.compression = 3, s.masks = {0xFF, 0xF0, 0xF00}; }},
        {"run lengths top-down", [](BmpLayout& s) { s.bitCount = 8, s.compression = 1, s.height = -2, s.palette = {0}; }},
        {"run lengths at 24 bits", [](BmpLayout& s) { s.compression = 1; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // A fresh copy each time, so that damages do not add up.
        BmpLayout s = good;
        d.change(s);
        EXPECT_FALSE(decodeBmp(bmpFile(s)));
    }
    std::vector<std::uint8_t> file = bmpFile(good);
    // The headers end at byte 54, so each cut falls inside them, the last one byte short.
    for (std::size_t cut : {0, 1, 2, 13, 14, 20, 30, 53}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(decodeBmp(std::span(file).first(cut)));
    }
    file[0] = 'X';
    EXPECT_FALSE(decodeBmp(file));
}

TEST(BmpDecoder, RunLengthDataNeverWritesOutsideThePicture) {
    // A run of 255 on a 2-pixel row, a delta far beyond the picture, a literal cut by the end.
    const auto pixels = decodeBmp(bmpFile(layout(2, 2, 8, {255, 1, 0, 2, 200, 200, 0, 9, 1}, {0, 0xFF0000}, 1)));
    // Refusing the file and giving a picture of 4 pixels are both accepted.
    ASSERT_TRUE(!pixels || pixels->argb.size() == 4);
    const auto clipped = decodeBmp(bmpFile(layout(2, 2, 8, {255, 1, 0, 1}, {0, 0xFF0000}, 1)));
    ASSERT_TRUE(clipped);
    // The run of 255 fills the lower row and stops at its end; it does not continue into the upper
    // row, which stays black.
    EXPECT_EQ(clipped->argb, (std::vector<std::uint32_t>{K, K, R, R}));
}

}  // namespace
}  // namespace picdec
