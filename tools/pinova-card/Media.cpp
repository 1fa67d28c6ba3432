#include "Media.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace pinovacard {
namespace {

void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void putId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

Bytes chunk(const char* id, const Bytes& data) {
    Bytes out;
    putId(out, id);
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2) out.push_back(0);
    return out;
}

Bytes list(const char* type, const Bytes& content) {
    Bytes data;
    putId(data, type);
    data.insert(data.end(), content.begin(), content.end());
    return chunk("LIST", data);
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

}  // namespace

Bytes drawPicture(int width, int height, const std::string& title, const std::string& subtitle, int hue) {
    QImage image(width, height, QImage::Format_RGB32);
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
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 85)) return {};
    return Bytes(jpeg.begin(), jpeg.end());
}

Bytes toneWave(int number) {
    constexpr int kRate = 8000;
    Bytes format;
    put16(format, 1);          // PCM
    put16(format, 1);          // mono
    put32(format, kRate);
    put32(format, kRate * 2);  // bytes per second
    put16(format, 2);          // block size
    put16(format, 16);         // bits per sample
    Bytes samples;
    const double pitch = 440.0 + 40.0 * number;
    for (int i = 0; i < kRate; ++i)
        put16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * pitch * i / kRate))));
    Bytes content;
    putId(content, "WAVE");
    append(content, chunk("fmt ", format));
    append(content, chunk("data", samples));
    return chunk("RIFF", content);
}

Bytes mjpegAvi(const std::vector<Bytes>& frames, int width, int height, int framesPerSecond, const std::string& date) {
    std::uint32_t largest = 0;
    for (const Bytes& f : frames) largest = std::max<std::uint32_t>(largest, static_cast<std::uint32_t>(f.size()));
    const std::uint32_t count = static_cast<std::uint32_t>(frames.size());

    Bytes avih;
    put32(avih, 1000000 / framesPerSecond);  // microseconds per frame
    put32(avih, largest * framesPerSecond);
    put32(avih, 0);
    put32(avih, 0x10);  // has an index
    put32(avih, count);
    put32(avih, 0);
    put32(avih, 1);  // streams
    put32(avih, largest);
    put32(avih, width);
    put32(avih, height);
    for (int i = 0; i < 4; ++i) put32(avih, 0);

    Bytes strh;
    putId(strh, "vids");
    putId(strh, "MJPG");
    put32(strh, 0);
    put16(strh, 0);
    put16(strh, 0);
    put32(strh, 0);
    put32(strh, 1);  // scale
    put32(strh, framesPerSecond);
    put32(strh, 0);
    put32(strh, count);
    put32(strh, largest);
    put32(strh, 0xFFFFFFFF);
    put32(strh, 0);
    put16(strh, 0);
    put16(strh, 0);
    put16(strh, static_cast<std::uint16_t>(width));
    put16(strh, static_cast<std::uint16_t>(height));

    Bytes strf;
    put32(strf, 40);
    put32(strf, width);
    put32(strf, height);
    put16(strf, 1);
    put16(strf, 24);
    putId(strf, "MJPG");
    put32(strf, width * height * 3);
    for (int i = 0; i < 4; ++i) put32(strf, 0);

    Bytes header = chunk("avih", avih);
    append(header, list("strl", [&] {
        Bytes s = chunk("strh", strh);
        append(s, chunk("strf", strf));
        return s;
    }()));
    Bytes dateText(date.begin(), date.end());
    dateText.push_back(0);
    append(header, chunk("IDIT", dateText));

    Bytes movi, index;
    std::uint32_t offset = 4;  // from the "movi" identifier
    for (const Bytes& f : frames) {
        Bytes c = chunk("00dc", f);
        putId(index, "00dc");
        put32(index, 0x10);  // key frame
        put32(index, offset);
        put32(index, static_cast<std::uint32_t>(f.size()));
        offset += static_cast<std::uint32_t>(c.size());
        append(movi, c);
    }

    Bytes content;
    putId(content, "AVI ");
    append(content, list("hdrl", header));
    append(content, list("movi", movi));
    append(content, chunk("idx1", index));
    return chunk("RIFF", content);
}

}  // namespace pinovacard
