/*
 * Answers questions about a list of pixel rectangles by scanning it afresh on each call.
 */
#include "ui/model/Region.h"

#include <algorithm>

namespace ui {

PixelRect Region::bounds() const {
    if (rects_.empty()) return {0, 0, 0, 0};
    // Starting from the first rectangle, not from zeros, keeps the origin out of a region that
    // lies away from it.
    int left = rects_[0].x, top = rects_[0].y, right = left + rects_[0].width, bottom = top + rects_[0].height;
    for (const PixelRect& r : rects_) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    return {left, top, right - left, bottom - top};
}

bool Region::contains(PixelPoint p) const {
    return std::any_of(rects_.begin(), rects_.end(), [p](const PixelRect& r) {
        // Right and bottom edges are exclusive: x 10 with width 5 covers 10 to 14.
        return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
    });
}

Region Region::translated(int dx, int dy) const {
    Region moved = *this;
    for (PixelRect& r : moved.rects_) r.x += dx, r.y += dy;
    return moved;
}

}  // namespace ui
