/*
 * Decodes a picture held in memory with Qt's image reader and copies it row by row into Pixels,
 * refusing unacceptable sizes before the decoding.
 */
#include "picdec/QtReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace picdec {

std::optional<Pixels> readWithQt(std::span<const std::uint8_t> file) {
    // No copy is made: file must stay alive while the reader works.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();  // from the header, before any pixel is decoded
    if (!size.isValid() || !acceptableSize(size.width(), size.height())) return std::nullopt;
    QImage image;
    // The decoded image is measured again, because the copy relies on its size, not on the
    // header's.
    if (!reader.read(&image) || image.isNull() || !acceptableSize(image.width(), image.height())) return std::nullopt;
    // Gives each pixel the 0xAARRGGBB form that Pixels holds.
    image = image.convertToFormat(QImage::Format_ARGB32);
    Pixels pixels;
    pixels.width = image.width();
    pixels.height = image.height();
    pixels.argb.resize(std::size_t(pixels.width) * pixels.height);
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::copy(row, row + pixels.width, pixels.argb.begin() + std::ptrdiff_t(y) * pixels.width);
    }
    return pixels;
}

}  // namespace picdec
