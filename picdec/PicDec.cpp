/*
 * Turns a picture file into a packed 32-bit bitmap and reads such a bitmap back. A load passes
 * through a bounded file read, a decoder chosen by the first two bytes, a check of the decoder's
 * result and then the packing. The installed foreign reader is shared by all handlers of the
 * process. The packing and the view must agree on the same header fields and row order.
 */
#include "picdec/PicDec.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/fs/FdIo.h"
#include "platform/fs/UniqueFd.h"

namespace picdec {
namespace {

// Null until a reader is installed; meanwhile a file that does not begin with BM fails to load.
ForeignReader foreignReader = nullptr;

// Least significant byte first whatever the host's byte order: 40 is stored as 28 00 00 00 in
// hexadecimal.
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// The whole regular file, when it is not longer than the limit.
std::optional<std::vector<std::uint8_t>> readBounded(const std::string& path) {
    const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // The checks use the open descriptor, so they concern the very file that is read. A folder can
    // be opened read-only too, and S_ISREG turns it away.
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    const platform::ReadResult read = platform::readAll(fd.get(), bytes);
    if (!read.ok()) return std::nullopt;
    bytes.resize(read.bytes);  // a file that shrank while it was read is decoded as it was found
    return bytes;
}

}  // namespace

void setForeignReader(ForeignReader reader) { foreignReader = reader; }

std::vector<std::uint8_t> packBitmap(const Pixels& pixels) {
    const std::size_t rowBytes = std::size_t(pixels.width) * 4;
    // The zero fill supplies every header field that is not set below, compression and colour
    // count among them.
    std::vector<std::uint8_t> packed(kInfoHeaderBytes + rowBytes * pixels.height, 0);
    std::uint8_t* h = packed.data();
    put32(h, kInfoHeaderBytes);
    put32(h + 4, static_cast<std::uint32_t>(pixels.width));
    put32(h + 8, static_cast<std::uint32_t>(pixels.height));  // positive: rows from the bottom
    h[12] = 1;   // planes
    h[14] = 32;  // bits per pixel; compression 0, no colour table
    put32(h + 20, static_cast<std::uint32_t>(rowBytes * pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        // With height 2, picture row 0 lands one row after the header and row 1 directly after it.
        std::uint8_t* row = h + kInfoHeaderBytes + rowBytes * (pixels.height - 1 - y);
        for (int x = 0; x < pixels.width; ++x) put32(row + 4 * x, pixels.argb[std::size_t(y) * pixels.width + x]);
    }
    return packed;
}

std::optional<PackedBitmapView> PackedBitmapView::of(std::span<const std::uint8_t> packed) {
    // The length test comes first because the reads below need all 40 header bytes.
    if (packed.size() < kInfoHeaderBytes || get32(packed.data()) != kInfoHeaderBytes) return std::nullopt;
    const std::int64_t width = static_cast<std::int32_t>(get32(packed.data() + 4));
    const std::int64_t height = static_cast<std::int32_t>(get32(packed.data() + 8));
    const std::uint32_t colours = get32(packed.data() + 32);
    if (!acceptableSize(width, height) || packed[14] != 32 || get32(packed.data() + 16) != 0 || colours != 0)
        return std::nullopt;
    // The subtraction cannot wrap, since at least 40 bytes are there. Surplus bytes after the rows
    // are accepted.
    if (static_cast<std::uint64_t>(width) * height * 4 > packed.size() - kInfoHeaderBytes) return std::nullopt;
    PackedBitmapView view;
    // The view borrows the caller's bytes and must not outlive them.
    view.rows_ = packed.subspan(kInfoHeaderBytes);
    view.width_ = static_cast<int>(width);
    view.height_ = static_cast<int>(height);
    return view;
}

// Undoes the row reversal of packBitmap and drops the top byte. Coordinates are not checked, so x
// and y must lie inside the picture.
std::uint32_t PackedBitmapView::rgb(int x, int y) const {
    const std::size_t at = (std::size_t(height_ - 1 - y) * width_ + x) * 4;
    return get32(rows_.data() + at) & 0xFFFFFF;
}

void CPicDec::LoadParam(std::string_view path, long, long, int, std::uint16_t) { path_ = path; }

int CPicDec::Load() {
    // Cleared first, so a failed load leaves no earlier picture behind.
    packed_.clear();
    width_ = height_ = 0;
    const std::optional<std::vector<std::uint8_t>> file = readBounded(path_);
    if (!file) return 0;
    std::optional<Pixels> pixels;
    // The content decides, not the file name. A file that starts with BM but does not decode is
    // not offered to the foreign reader.
    if (file->size() >= 2 && (*file)[0] == 'B' && (*file)[1] == 'M') pixels = decodeBmp(*file);
    else if (foreignReader) pixels = foreignReader(*file);
    // packBitmap indexes argb by width and height without checks, so a foreign reader's result
    // must be consistent before it gets there.
    if (!pixels || !acceptableSize(pixels->width, pixels->height) ||
        pixels->argb.size() != std::size_t(pixels->width) * pixels->height)
        return 0;
    packed_ = packBitmap(*pixels);
    width_ = pixels->width;
    height_ = pixels->height;
    return 1;
}

}  // namespace picdec
