#pragma once
// What a dialog paints an owner-drawn surface with: rectangles, images of the program's
// resources, decoded pictures and text, in pixels from the surface's top left corner. The
// renderer hands one to Dialog::onPaint whenever the surface needs painting;
// Control::invalidate asks for that.
#include <cstdint>
#include <string_view>

#include "ui/model/Control.h"
#include "ui/model/DialogUnits.h"
#include "ui/model/Picture.h"

namespace ui {

enum class TextAlign { Left, Center, Right };

class Painter {
public:
    // The surface's size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Colours are 0xRRGGBB.
    virtual void fillRect(const PixelRect& rect, std::uint32_t colour) = 0;
    virtual void frameRect(const PixelRect& rect, std::uint32_t colour) = 0;  // one pixel wide, inside
    // The image (or its cell) with its top left corner at x, y; its see-through colour stays unpainted.
    virtual void drawImage(const ImageRef& image, int x, int y) = 0;
    // The whole picture scaled into `into`.
    virtual void drawPicture(const Picture& picture, const PixelRect& into) = 0;
    // One line in the dialog's font, vertically centred in `rect` and cut off at its edges.
    virtual void drawText(const PixelRect& rect, std::string_view text, std::uint32_t colour, TextAlign align) = 0;

protected:
    ~Painter() = default;
};

}  // namespace ui
