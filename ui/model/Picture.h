#pragma once
// A picture ready for the screen: pixels 0x00RRGGBB, rows from the top. Skinned windows and
// buttons keep their faces in this form; Painter::drawPicture draws one. A picture may carry
// the same picture drawn at twice its size, for screens of two device pixels per pixel.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

struct Picture;
using PictureRef = std::shared_ptr<const Picture>;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    PictureRef doubled;  // 2 x width by 2 x height, or nothing
    // Where the doubled picture has this colour, the picture itself shows through.
    std::optional<std::uint32_t> doubledKey;

    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

}  // namespace ui
