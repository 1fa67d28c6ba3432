#include "ui/model/DialogUnits.h"

#include <cstdint>

namespace ui {
namespace {

// a * b / c rounded half away from zero, as the platform's MulDiv does.
int mulDiv(int a, int b, int c) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

int averageCharWidth(int widthOfAlphabet) { return (widthOfAlphabet / 26 + 1) / 2; }

int unitsToPixelsX(BaseUnits base, int x) { return mulDiv(x, base.charWidth, 4); }

int unitsToPixelsY(BaseUnits base, int y) { return mulDiv(y, base.charHeight, 8); }

PixelRect toPixels(BaseUnits base, int x, int y, int cx, int cy) {
    return {unitsToPixelsX(base, x), unitsToPixelsY(base, y), unitsToPixelsX(base, cx), unitsToPixelsY(base, cy)};
}

}  // namespace ui
