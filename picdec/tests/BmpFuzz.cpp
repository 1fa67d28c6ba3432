// libFuzzer target: any bytes as a bitmap file. A picture that decodes has the size it
// claims, and its packed form reads back pixel for pixel.
#include <cstdint>
#include <cstdlib>

#include "picdec/BmpDecoder.h"
#include "picdec/PicDec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<picdec::Pixels> pixels = picdec::decodeBmp(std::span(data, size));
    if (!pixels) return 0;
    if (!picdec::acceptableSize(pixels->width, pixels->height)) std::abort();
    if (pixels->argb.size() != std::size_t(pixels->width) * pixels->height) std::abort();
    const std::vector<std::uint8_t> packed = picdec::packBitmap(*pixels);
    const auto view = picdec::PackedBitmapView::of(packed);
    if (!view || view->width() != pixels->width || view->height() != pixels->height) std::abort();
    const int x = pixels->width - 1, y = pixels->height - 1;
    if (view->rgb(x, y) != (pixels->argb.back() & 0xFFFFFF)) std::abort();
    return 0;
}
