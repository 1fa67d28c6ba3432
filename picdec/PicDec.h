#pragma once
// The image handler the downloader decodes skin and preview pictures with. One handler per
// file: LoadParam names the file, Load decodes it; afterwards the picture is there as a
// packed device-independent bitmap (a 40-byte information header, no colour table, 32-bit
// rows from the bottom) together with its size.
//
// Bitmap files are decoded here; other formats go to the reader that the program installs
// with setForeignReader (the windowed program installs its toolkit's PNG and JPEG reader).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picdec/BmpDecoder.h"

namespace picdec {

// Files longer than this are not read.
inline constexpr std::uint64_t kMaxFileBytes = 64u << 20;
inline constexpr std::size_t kInfoHeaderBytes = 40;

using ForeignReader = std::optional<Pixels> (*)(std::span<const std::uint8_t> file);
void setForeignReader(ForeignReader reader);

// Reads the pixels of a packed bitmap that CPicDec made.
class PackedBitmapView {
public:
    // Nothing when `packed` is not a bitmap of CPicDec's form.
    static std::optional<PackedBitmapView> of(std::span<const std::uint8_t> packed);
    int width() const { return width_; }
    int height() const { return height_; }
    // 0x00RRGGBB of the pixel, counting rows from the top.
    std::uint32_t rgb(int x, int y) const;

private:
    std::span<const std::uint8_t> rows_;
    int width_ = 0, height_ = 0;
};

std::vector<std::uint8_t> packBitmap(const Pixels& pixels);

class CPicDec {
public:
    CPicDec() = default;
    virtual ~CPicDec() = default;
    CPicDec(const CPicDec&) = delete;
    CPicDec& operator=(const CPicDec&) = delete;

    // Remembers the file; the other arguments are those every caller passes (0, 0, 1, 0).
    void LoadParam(std::string_view path, long, long, int, std::uint16_t);
    // Non-zero when the picture was decoded; 0 when the file is missing, too long or not a
    // picture this handler reads.
    int Load();

    std::span<const std::uint8_t> packedBitmap() const { return packed_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::string path_;
    std::vector<std::uint8_t> packed_;
    int width_ = 0, height_ = 0;
};

}  // namespace picdec
