#pragma once
// The model's Painter on a QPainter over one widget.
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "ui/model/Painter.h"
#include "ui/qt/Images.h"

namespace ui::qt {

// The picture as an image of the screen's kind.
QImage imageOf(const Picture& picture);

class QtPainter final : public Painter {
public:
    // Where a doubled picture has its key colour, `underlay` draws the picture itself; without
    // it what lies beneath shows (the parent's painting, or nothing where the window system
    // cuts the window to the doubled outline).
    QtPainter(QWidget& surface, const Images& images, bool underlay = true)
        : painter_(&surface), surface_(surface), images_(images), underlay_(underlay) {}

    int width() const override { return surface_.width(); }
    int height() const override { return surface_.height(); }
    void fillRect(const PixelRect& rect, std::uint32_t colour) override;
    void frameRect(const PixelRect& rect, std::uint32_t colour) override;
    void drawImage(const ImageRef& image, int x, int y) override;
    void drawPicture(const Picture& picture, const PixelRect& into) override;
    void drawText(const PixelRect& rect, std::string_view text, std::uint32_t colour, TextAlign align) override;

private:
    QPainter painter_;
    QWidget& surface_;
    const Images& images_;
    bool underlay_;
};

}  // namespace ui::qt
