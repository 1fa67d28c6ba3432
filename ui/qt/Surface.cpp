#include "ui/qt/Surface.h"

#include <QPainter>

namespace ui::qt {
namespace {

QColor colourOf(std::uint32_t rgb) { return QColor(QRgb(rgb)); }
QRect rectOf(const PixelRect& r) { return QRect(r.x, r.y, r.width, r.height); }

class QtPainter final : public Painter {
public:
    QtPainter(QWidget& surface, const Images& images) : painter_(&surface), surface_(surface), images_(images) {}

    int width() const override { return surface_.width(); }
    int height() const override { return surface_.height(); }
    void fillRect(const PixelRect& rect, std::uint32_t colour) override {
        painter_.fillRect(rectOf(rect), colourOf(colour));
    }
    void frameRect(const PixelRect& rect, std::uint32_t colour) override {
        if (rect.width <= 0 || rect.height <= 0) return;
        painter_.setPen(colourOf(colour));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(QRect(rect.x, rect.y, rect.width - 1, rect.height - 1));
    }
    void drawImage(const ImageRef& image, int x, int y) override {
        const QPixmap pixmap = images_.pixmap(image);
        if (!pixmap.isNull()) painter_.drawPixmap(x, y, pixmap);
    }
    void drawText(const PixelRect& rect, std::string_view text, std::uint32_t colour, TextAlign align) override {
        const Qt::Alignment horizontal = align == TextAlign::Center  ? Qt::AlignHCenter
                                         : align == TextAlign::Right ? Qt::AlignRight
                                                                     : Qt::AlignLeft;
        painter_.setPen(colourOf(colour));
        painter_.setClipRect(rectOf(rect));
        painter_.drawText(rectOf(rect), int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        painter_.setClipping(false);
    }

private:
    QPainter painter_;
    QWidget& surface_;
    const Images& images_;
};

}  // namespace

Surface::Surface(Dialog& model, int id, const Images& images, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), images_(images) {}

void Surface::paintEvent(QPaintEvent*) {
    QtPainter painter(*this, images_);
    model_.paint(id_, painter);
}

}  // namespace ui::qt
