#pragma once
// A picture ready for the screen: pixels 0x00RRGGBB, rows from the top. Skinned windows and
// buttons keep their faces in this form; Painter::drawPicture draws one.
#include <cstdint>
#include <memory>
#include <vector>

namespace ui {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;

    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

using PictureRef = std::shared_ptr<const Picture>;

}  // namespace ui
