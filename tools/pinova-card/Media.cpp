/*
 * Makes the contents of the demo files in memory and leaves saving to the caller. Pictures are
 * painted with Qt and encoded as JPEG; the tone and the movie are RIFF files put together from
 * byte vectors. They are built from the inside out: fields are appended to a body, the body is
 * wrapped as a chunk or list, and the form goes around the whole. The order of the append calls is
 * the file layout, so a field moved or left out shifts what follows it.
 */
#include "Media.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "camlink/RiffChunks.h"

namespace pinovacard {

using camlink::riff::append;
using camlink::riff::append16;
using camlink::riff::append32;
using camlink::riff::appendId;
using camlink::riff::chunk;
using camlink::riff::list;

// Sizes follow the height: at 640 x 480 the title is 120 pixels high and the subtitle 40. The two
// text areas overlap, but the texts are centred at heights 160 and 360 and so stay apart.
Bytes drawPicture(int width, int height, const std::string& title, const std::string& subtitle, int hue) {
    QImage image(width, height, QImage::Format_RGB32);
    // The remainder folds large hues back onto the colour circle, 376 to 16. `hue` must not be
    // negative.
    image.fill(QColor::fromHsv(hue % 360, 90, 200));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(height / 4);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, width, height * 2 / 3), Qt::AlignCenter, QString::fromStdString(title));
    font.setPixelSize(height / 12);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, height / 2, width, height / 2), Qt::AlignCenter, QString::fromStdString(subtitle));
    // Painting has to end before the image is encoded.
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 85)) return {};
    return Bytes(jpeg.begin(), jpeg.end());
}

// Number 1 sounds at 480 Hz, number 7 at 720 Hz. The data are 8000 samples of 2 bytes, 16000 bytes
// for the one second.
Bytes toneWave(int number) {
    constexpr int kRate = 8000;
    Bytes format;
    append16(format, 1);          // PCM
    append16(format, 1);          // mono
    append32(format, kRate);
    append32(format, kRate * 2);  // bytes per second
    append16(format, 2);          // block size
    append16(format, 16);         // bits per sample
    Bytes samples;
    const double pitch = 440.0 + 40.0 * number;
    // The sine swings between -8000 and 8000, well inside 16 bits. The cast through int16_t keeps
    // the sign bits of the negative half.
    for (int i = 0; i < kRate; ++i)
        append16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * pitch * i / kRate))));
    Bytes chunks = chunk("fmt ", format);
    append(chunks, chunk("data", samples));
    return camlink::riff::form("WAVE", chunks);
}

// `framesPerSecond` must not be 0, as it is a divisor. The frames go in as they are; `width` and
// `height` are only written to the headers and must match them.
Bytes mjpegAvi(const std::vector<Bytes>& frames, int width, int height, int framesPerSecond, const std::string& date) {
    std::uint32_t largest = 0;
    for (const Bytes& f : frames) largest = std::max<std::uint32_t>(largest, static_cast<std::uint32_t>(f.size()));
    const std::uint32_t count = static_cast<std::uint32_t>(frames.size());

    Bytes avih;
    append32(avih, 1000000 / framesPerSecond);  // microseconds per frame
    // Upper bound of the data rate: as if each frame were as big as the largest.
    append32(avih, largest * framesPerSecond);
    append32(avih, 0);
    append32(avih, 0x10);  // has an index
    append32(avih, count);
    append32(avih, 0);
    append32(avih, 1);  // streams
    append32(avih, largest);
    append32(avih, width);
    append32(avih, height);
    for (int i = 0; i < 4; ++i) append32(avih, 0);

    Bytes strh;
    appendId(strh, "vids");
    appendId(strh, "MJPG");
    append32(strh, 0);
    append16(strh, 0);
    append16(strh, 0);
    append32(strh, 0);
    append32(strh, 1);  // scale
    // Rate over scale is the frame rate, here framesPerSecond / 1.
    append32(strh, framesPerSecond);
    append32(strh, 0);
    append32(strh, count);
    append32(strh, largest);
    append32(strh, 0xFFFFFFFF);
    append32(strh, 0);
    append16(strh, 0);
    append16(strh, 0);
    append16(strh, static_cast<std::uint16_t>(width));
    append16(strh, static_cast<std::uint16_t>(height));

    Bytes strf;
    // Length of this header itself: 4+4+4+2+2+4+4 bytes and four more fields of 4 make 40.
    append32(strf, 40);
    append32(strf, width);
    append32(strf, height);
    append16(strf, 1);
    append16(strf, 24);
    appendId(strf, "MJPG");
    // Size of one unpacked frame at 3 bytes per pixel, 57600 for 160 x 120.
    append32(strf, width * height * 3);
    for (int i = 0; i < 4; ++i) append32(strf, 0);

    Bytes header = chunk("avih", avih);
    // The stream list must hold strh before strf, since the type given in strh tells how strf is
    // read.
    append(header, list("strl", [&] {
        Bytes s = chunk("strh", strh);
        append(s, chunk("strf", strf));
        return s;
    }()));
    Bytes dateText(date.begin(), date.end());
    // The text is stored with a closing zero byte.
    dateText.push_back(0);
    append(header, chunk("IDIT", dateText));

    Bytes movi, index;
    std::uint32_t offset = 4;  // from the "movi" identifier
    for (const Bytes& f : frames) {
        Bytes c = chunk("00dc", f);
        appendId(index, "00dc");
        append32(index, 0x10);  // key frame
        append32(index, offset);
        append32(index, static_cast<std::uint32_t>(f.size()));
        // Advances by the whole chunk with its header, while the index entry gives the bare frame
        // length. After a first frame of 1000 bytes the next offset is 4 + 8 + 1000 = 1012.
        offset += static_cast<std::uint32_t>(c.size());
        append(movi, c);
    }

    Bytes chunks = list("hdrl", header);
    append(chunks, list("movi", movi));
    append(chunks, chunk("idx1", index));
    return camlink::riff::form("AVI ", chunks);
}

}  // namespace pinovacard
