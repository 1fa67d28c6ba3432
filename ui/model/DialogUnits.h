#pragma once
// Dialog units to pixels as the templates' home platform computes them: a horizontal unit
// is a quarter of the dialog font's average character width, a vertical unit an eighth of
// its character height, each product rounded to the nearest pixel.
namespace ui {

struct BaseUnits {
    int charWidth;   // average width of the dialog font's letters, pixels
    int charHeight;  // the font's height (ascent plus descent), pixels
};

struct PixelRect {
    int x, y, width, height;
    bool operator==(const PixelRect&) const = default;
};

// The average width from the width of the 52 letters "A".."Z" "a".."z" drawn as one string.
int averageCharWidth(int widthOfAlphabet);

PixelRect toPixels(BaseUnits base, int x, int y, int cx, int cy);
int unitsToPixelsX(BaseUnits base, int x);
int unitsToPixelsY(BaseUnits base, int y);

}  // namespace ui
