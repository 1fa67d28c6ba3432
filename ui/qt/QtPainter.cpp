/*
 * Carries the model's drawing calls out on one QPainter, turning the model's rectangles, colours
 * and pictures into Qt's types on the way. The painter keeps its pen, brush, clip and hints from
 * call to call, so the methods set what they depend on before they draw. A picture with a doubled
 * version may be painted in two layers, the plain one first and the detail over it.
 */
#include "ui/qt/QtPainter.h"

#include <QPaintEngine>

namespace ui::qt {
namespace {

// QColor ignores the top byte of a QRgb and comes out opaque: 0x00FF0000 is solid red.
QColor colourOf(std::uint32_t rgb) { return QColor(QRgb(rgb)); }
QRect rectOf(const PixelRect& r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace

QImage imageOf(const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The top byte is set to 0xFF, as Format_RGB32 expects; drawPicture builds its key the
        // same way, so that the two compare equal.
        for (int x = 0; x < picture.width; ++x) row[x] = 0xFF000000u | picture.at(x, y);
    }
    return image;
}

void QtPainter::fillRect(const PixelRect& rect, std::uint32_t colour) { painter_.fillRect(rectOf(rect), colourOf(colour)); }

void QtPainter::frameRect(const PixelRect& rect, std::uint32_t colour) {
    if (rect.width <= 0 || rect.height <= 0) return;
    painter_.setPen(colourOf(colour));
    painter_.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond QRect's size: for a width of 10 at x 0, drawing with
    // 9 covers columns 0 to 9.
    painter_.drawRect(QRect(rect.x, rect.y, rect.width - 1, rect.height - 1));
}

void QtPainter::drawImage(const ImageRef& image, int x, int y) {
    const QPixmap pixmap = images_.pixmap(image);
    if (!pixmap.isNull()) painter_.drawPixmap(x, y, pixmap);
}

// On a screen of two or more device pixels per pixel the doubled picture gives the detail;
// where it has its key colour, the picture itself (with the underlay) or what lies beneath.
void QtPainter::drawPicture(const Picture& picture, const PixelRect& into) {
    if (picture.width <= 0 || picture.height <= 0) return;
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, into.width != picture.width || into.height != picture.height);
    // The engine's device is where the pixels go: the screen's buffer, or an image drawn into.
    const bool fine = picture.doubled && painter_.paintEngine()->paintDevice()->devicePixelRatioF() >= 1.5;
    // The plain picture is left out when the doubled one is opaque and would hide it, or when the
    // key-coloured holes must show what lies beneath.
    if (!fine || underlay_ || !picture.doubledKey) painter_.drawImage(rectOf(into), imageOf(picture));
    if (!fine) return;
    QImage detail = imageOf(*picture.doubled);
    if (picture.doubledKey) {
        // RGB32 has no alpha, so the zero written for key pixels is transparent only after this
        // conversion.
        detail = detail.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = 0xFF000000u | *picture.doubledKey;
        for (int y = 0; y < detail.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(detail.scanLine(y));
            for (int x = 0; x < detail.width(); ++x)
                if (row[x] == key) row[x] = 0;
        }
    }
    painter_.drawImage(rectOf(into), detail);
}

void QtPainter::drawText(const PixelRect& rect, std::string_view text, std::uint32_t colour, TextAlign align) {
    const Qt::Alignment horizontal = align == TextAlign::Center  ? Qt::AlignHCenter
                                     : align == TextAlign::Right ? Qt::AlignRight
                                                                 : Qt::AlignLeft;
    painter_.setPen(colourOf(colour));
    // The clip cuts off text longer than the rectangle and is lifted afterwards, or it would limit
    // later calls too.
    painter_.setClipRect(rectOf(rect));
    painter_.drawText(rectOf(rect), int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    painter_.setClipping(false);
}

}  // namespace ui::qt
