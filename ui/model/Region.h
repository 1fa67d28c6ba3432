#pragma once
// A window's outline as a list of pixel rectangles, the way shaped windows are described to
// a window system. Rectangles may touch but never overlap.
#include <vector>

#include "ui/model/DialogUnits.h"

namespace ui {

struct PixelPoint {
    int x = 0, y = 0;
    bool operator==(const PixelPoint&) const = default;
};

class Region {
public:
    Region() = default;
    explicit Region(std::vector<PixelRect> rects) : rects_(std::move(rects)) {}

    const std::vector<PixelRect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    // The smallest rectangle around every part; 0, 0, 0, 0 when empty.
    PixelRect bounds() const;
    bool contains(PixelPoint point) const;
    Region translated(int dx, int dy) const;
    bool operator==(const Region&) const = default;

private:
    std::vector<PixelRect> rects_;
};

}  // namespace ui
