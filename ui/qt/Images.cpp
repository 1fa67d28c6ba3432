/*
 * Turns encoded resource bytes into pixmaps by decoding, cutting out a strip cell and masking,
 * with a null pixmap or icon as the answer wherever a step has nothing to work on.
 */
#include "ui/qt/Images.h"

#include <QBitmap>
#include <QImage>

namespace ui::qt {
namespace {

QImage decode(std::span<const std::uint8_t> bytes) {
    QImage image;
    if (!bytes.empty()) image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    return image;
}

}  // namespace

QPixmap Images::pixmap(const ImageRef& ref) const {
    if (!resources_ || ref.kind == platform::ImageKind::None) return {};
    QImage image = decode(ref.kind == platform::ImageKind::Icon ? resources_->icon(ref.id) : resources_->bitmap(ref.id));
    if (image.isNull()) return {};
    if (ref.cell >= 0 && ref.cellWidth > 0) {
        // Cells count from 0: with 16-pixel cells in a 48-pixel strip, cell 2 ends at 48 and is
        // cut out, while cell 3 would end at 64 and yields null.
        if ((ref.cell + 1) * ref.cellWidth > image.width()) return {};
        image = image.copy(ref.cell * ref.cellWidth, 0, ref.cellWidth, image.height());
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // A value above 0xFFFFFF is no RGB colour and leaves the picture unmasked.
    if (ref.transparent <= 0xFFFFFF)
        pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(QColor(QRgb(ref.transparent)).rgb(), Qt::MaskInColor)));
    return pixmap;
}

QIcon Images::icon(unsigned iconId) const {
    const QPixmap p = pixmap(ImageRef{platform::ImageKind::Icon, iconId});
    return p.isNull() ? QIcon() : QIcon(p);
}

}  // namespace ui::qt
