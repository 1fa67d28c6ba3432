// Draws Tranzo's built-in window art (tranzo/res) and the shipped skins (tranzo/Skins) and
// writes them as bitmap files, so that the pictures can be made again from this source:
//   QT_QPA_PLATFORM=offscreen build/tools/tranzo-draw-art <source folder>
// Shapes are drawn smooth on a transparent canvas and then laid on the picture below them;
// what stays outside the shape becomes the key colour magenta. Every picture is drawn a
// second time at twice the size, as "name@2x", for screens of two device pixels per pixel.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Fully opaque, so it compares equal to what QImage::pixel returns for an RGB32 image, where alpha
// reads as 255.
const QRgb kKey = qRgb(255, 0, 255);

// The themes below fill these colours by position. All have the same type, so a swapped pair
// compiles and shows only in the pictures.
struct Theme {
    QColor bodyTop, bodyBottom, rim, faceTop, faceBottom, glyph, accent, disabledFace, disabledGlyph, backdrop;
};

const Theme kGraphite{QColor(0x34, 0x3F, 0x4D), QColor(0x14, 0x19, 0x21), QColor(0x72, 0x86, 0xA0),
                      QColor(0x4A, 0x58, 0x6B), QColor(0x24, 0x2C, 0x37), QColor(0xDD, 0xE6, 0xF0),
                      QColor(0x3F, 0xB6, 0xFF), QColor(0x2F, 0x35, 0x3D), QColor(0x66, 0x6E, 0x78),
                      QColor(0x10, 0x14, 0x18)};
const Theme kSilver{QColor(0xF4, 0xF6, 0xF8), QColor(0xB9, 0xC1, 0xCA), QColor(0xFF, 0xFF, 0xFF),
                    QColor(0xFF, 0xFF, 0xFF), QColor(0xD3, 0xD9, 0xE0), QColor(0x2C, 0x3E, 0x57),
                    QColor(0x1E, 0x88, 0xE5), QColor(0xC8, 0xCD, 0xD3), QColor(0x98, 0xA0, 0xA8),
                    QColor(0x50, 0x58, 0x60)};
const Theme kEmber{QColor(0x3A, 0x2A, 0x26), QColor(0x17, 0x10, 0x0E), QColor(0xB0, 0x6A, 0x40),
                   QColor(0x55, 0x3A, 0x30), QColor(0x2A, 0x1C, 0x17), QColor(0xFF, 0xE8, 0xD6),
                   QColor(0xFF, 0x8A, 0x1F), QColor(0x33, 0x2B, 0x28), QColor(0x73, 0x66, 0x60),
                   QColor(0x12, 0x0E, 0x0C)};

// Glow2 and Glow3 are weaker steps of Rollover: roundButton gives the three a glow of 0.6, 0.3 and
// 1.
enum class State { Normal, Click, Rollover, Disable, Glow2, Glow3 };
enum class Glyph { Menu, Save, Picture, Minimize };

// Device pixels per pixel of the pictures being drawn: 1, then 2 for the "@2x" ones. The
// drawing code works in pixels of the 1x picture either way.
int scale = 1;

// Takes the size in pixels of the 1x picture. At scale 2 a 312 x 52 request gives 624 x 104 device
// pixels, and the ratio lets a painter go on using 312 x 52 coordinates.
QImage sized(QSize size, QImage::Format format) {
    QImage image(size * scale, format);
    image.setDevicePixelRatio(scale);
    return image;
}

QImage canvas(int w, int h) {
    QImage image = sized(QSize(w, h), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before translucent shapes are
    // laid on it.
    image.fill(Qt::transparent);
    return image;
}

// The file name of a picture at the current scale.
QString scaled(const QString& path) {
    if (scale == 1) return path;
    const int dot = int(path.lastIndexOf('.'));
    return path.left(dot) + QString("@%1x").arg(scale) + path.mid(dot);
}

// The drawing laid on `below` (same size) inside `shape`; outside it the key colour. A pixel
// is inside when the shape covers at least half of it.
QImage keyed(const QImage& drawing, const QImage& below, const QPainterPath& shape) {
    // Coverage is drawn apart from the picture because the picture's own alpha does not tell
    // inside from outside. The dark rim of a normal button has alpha 90, and by that measure it
    // would turn into key colour.
    QImage coverage(drawing.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.setDevicePixelRatio(drawing.devicePixelRatio());
    coverage.fill(Qt::transparent);
    {
        // The inner block ends the painter before the coverage is read.
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(shape, Qt::white);
    }
    QImage out(drawing.size(), QImage::Format_RGB32);
    out.setDevicePixelRatio(drawing.devicePixelRatio());
    for (int y = 0; y < drawing.height(); ++y)
        for (int x = 0; x < drawing.width(); ++x) {
            // Gives a hard edge: a coverage of 127 becomes the key and 128 belongs to the shape.
            // Blending with magenta would leave pink pixels that no longer equal the key.
            if (qAlpha(coverage.pixel(x, y)) < 128) {
                out.setPixel(x, y, kKey);
                continue;
            }
            // pixel returns the colour with the premultiplication undone, so the plain mixing
            // formula below holds. Black at alpha 90 over a red value of 200 gives 200 * (1 -
            // 90/255) + 0.5, cut to 129.
            const QColor s = QColor::fromRgba(drawing.pixel(x, y));
            const QColor b = QColor::fromRgb(below.pixel(x, y));
            const double a = s.alphaF();
            const auto mix = [a](int top, int bottom) { return int(top * a + bottom * (1 - a) + 0.5); };
            QRgb pixel = qRgb(mix(s.red(), b.red()), mix(s.green(), b.green()), mix(s.blue(), b.blue()));
            if (pixel == kKey) pixel = qRgb(255, 0, 254);  // never the key inside a shape
            out.setPixel(x, y, pixel);
        }
    return out;
}

QPainterPath ellipse(QRectF box) {
    QPainterPath path;
    path.addEllipse(box);
    return path;
}

QPainterPath pillPath(QRectF box) {
    QPainterPath path;
    // A radius of half the height turns the short sides into half circles, as long as the box is
    // at least as wide as it is high.
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    return path;
}

QImage solid(QSize size, QColor colour) {
    QImage image = sized(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The window's body: a gradient in the outline, a light edge along the top.
QImage body(QSize size, const QPainterPath& outline, const Theme& t, const std::function<void(QPainter&)>& decorate) {
    QImage image = canvas(size.width(), size.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, t.bodyTop);
    fill.setColorAt(1, t.bodyBottom);
    p.fillPath(outline, fill);
    // From here on drawing stays inside the outline, including whatever decorate adds. Only the
    // inner half of each edge line remains.
    p.setClipPath(outline);
    QPen edge(QColor(255, 255, 255, 60), 1.2);
    p.setPen(edge);
    // The light line is shifted down by one pixel and drawn first, so the dark outline over it
    // leaves it showing just below the top edge.
    p.drawPath(outline.translated(0, 1));
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.drawPath(outline);
    decorate(p);
    p.end();
    // The backdrop colour shows through only where the body is translucent, which is at the
    // smoothed edge pixels that keyed still counts as inside.
    return keyed(image, solid(size, t.backdrop), outline);
}

// Every point is a fraction of the box, so one set of numbers serves all button sizes and the
// icon. The painter's pen and brush are restored at the end.
void drawGlyph(QPainter& p, Glyph glyph, QRectF box, QColor colour) {
    p.save();
    // The stroke grows with the box: a 36 pixel button leaves a glyph box of 16.16, which gives a
    // line about 1.8 wide.
    p.setPen(QPen(colour, box.width() / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const double l = box.left(), r = box.right(), t = box.top(), w = box.width(), h = box.height();
    switch (glyph) {
        case Glyph::Menu:
            // Three bars at 0.3, 0.5 and 0.7 of the height.
            for (int i = 0; i < 3; ++i) p.drawLine(QPointF(l + w * 0.2, t + h * (0.3 + 0.2 * i)), QPointF(r - w * 0.2, t + h * (0.3 + 0.2 * i)));
            break;
        case Glyph::Save: {
            const double cx = l + w / 2;
            p.drawLine(QPointF(cx, t + h * 0.16), QPointF(cx, t + h * 0.62));
            QPainterPath head;
            head.moveTo(l + w * 0.3, t + h * 0.45);
            head.lineTo(cx, t + h * 0.66);
            head.lineTo(r - w * 0.3, t + h * 0.45);
            p.drawPath(head);
            QPainterPath tray;
            tray.moveTo(l + w * 0.16, t + h * 0.62);
            tray.lineTo(l + w * 0.16, t + h * 0.82);
            tray.lineTo(r - w * 0.16, t + h * 0.82);
            tray.lineTo(r - w * 0.16, t + h * 0.62);
            p.drawPath(tray);
            break;
        }
        case Glyph::Picture: {
            const QRectF frame(l + w * 0.14, t + h * 0.22, w * 0.72, h * 0.56);
            p.drawRoundedRect(frame, w * 0.06, w * 0.06);
            QPainterPath hills;
            hills.moveTo(frame.left() + w * 0.04, frame.bottom() - h * 0.06);
            hills.lineTo(frame.left() + w * 0.26, frame.top() + h * 0.26);
            hills.lineTo(frame.left() + w * 0.42, frame.top() + h * 0.40);
            hills.lineTo(frame.left() + w * 0.52, frame.top() + h * 0.32);
            hills.lineTo(frame.right() - w * 0.04, frame.bottom() - h * 0.06);
            p.drawPath(hills);
            // The brush is set only for the dot. Set earlier, it would also fill the frame and the
            // open line of hills.
            p.setBrush(colour);
            p.drawEllipse(QPointF(frame.right() - w * 0.17, frame.top() + h * 0.15), w * 0.03, w * 0.03);
            break;
        }
        case Glyph::Minimize:
            // Small buttons need the lower limit: a 24 pixel button has a glyph box of 9.44, and a
            // seventh of that is about 1.35, so 1.8 is used.
            p.setPen(QPen(colour, std::max(1.8, w / 7), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(l + w * 0.2, t + h * 0.6), QPointF(r - w * 0.2, t + h * 0.6));
            break;
    }
    p.restore();
}

// A round button face of the state; `glow` 0..1 for the frames of the animation.
QImage roundButton(int d, Glyph glyph, State s, const Theme& t, const QImage& below) {
    // Paints from the bottom up: a dark disc, the accent ring, the face, the highlight and the
    // glyph. The result is laid on `below`, the part of the window behind the button, so
    // translucent parts take on the window's colours. `below` must have d x d pixels at the
    // current scale.
    QImage image = canvas(d, d);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The shape touches every edge of its picture, so that the outline and the picture share
    // their top left corner.
    const QRectF outer(0, 0, d, d);
    // A pressed button gets no glow. Its ring is set separately below, so the ring shows while the
    // face is not brightened.
    const double glow = s == State::Rollover ? 1.0 : s == State::Glow2 ? 0.6 : s == State::Glow3 ? 0.3 : 0.0;
    // The disabled face is flat, without ring or highlight, and is finished here.
    if (s == State::Disable) {
        p.setBrush(t.disabledFace);
        p.setPen(QPen(t.disabledFace.darker(130), 1));
        p.drawEllipse(outer);
        drawGlyph(p, glyph, outer.adjusted(d * 0.2, d * 0.2, -d * 0.2, -d * 0.2), t.disabledGlyph);
        p.end();
        return keyed(image, below, ellipse(outer));
    }
    // a ring of the accent colour shows the hover (and fades through the animation)
    QColor ring = t.accent;
    ring.setAlphaF(s == State::Normal ? 0.0 : s == State::Click ? 0.9 : glow);
    p.setPen(Qt::NoPen);
    // The face covers all but the outer two pixels of this disc, so it appears as a dark rim, or
    // darkens the ring when there is one.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(outer);
    if (ring.alpha() > 0) {
        p.setBrush(ring);
        p.drawEllipse(outer);
    }
    // Two pixels in from each side, which leaves the ring its width.
    const QRectF face = outer.adjusted(2, 2, -2, -2);
    QLinearGradient fill(0, face.top(), 0, face.bottom());
    const bool pressed = s == State::Click;
    // Swapping the two ends of the gradient makes the pressed face look sunken.
    QColor top = pressed ? t.faceBottom : t.faceTop, bottom = pressed ? t.faceTop : t.faceBottom;
    // The percentage is cut to a whole number: Rollover gives 118, Glow2 110 and Glow3 105.
    if (glow > 0) top = top.lighter(100 + int(18 * glow)), bottom = bottom.lighter(100 + int(18 * glow));
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setBrush(fill);
    p.setPen(QPen(QColor(255, 255, 255, pressed ? 20 : 70), 1));
    p.drawEllipse(face);
    // a soft highlight on the upper half
    QRadialGradient shine(face.center().x(), face.top() + face.height() * 0.25, face.width() * 0.55);
    shine.setColorAt(0, QColor(255, 255, 255, pressed ? 10 : 45));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(face);
    QColor g = t.glyph;
    if (glow > 0) g = g.lighter(100 + int(20 * glow));
    const double inset = d * 0.22;
    // A pressed glyph moves down by one pixel. Top and bottom shift together, so its size stays
    // the same.
    drawGlyph(p, glyph, face.adjusted(inset, inset + (pressed ? 1 : 0), -inset, -inset + (pressed ? 1 : 0)), g);
    p.end();
    return keyed(image, below, ellipse(outer));
}

// The camera-connection indicator: a lamp and a small camera in a pill.
QImage indicator(QSize size, bool on, const Theme& t, const QImage& below) {
    // Everything is measured from the pill's height. For 64 x 20 the radius is 10, the lamp sits
    // at 10, 10 and the camera's body is 15 x 9 with its top left at 40.5, 6.
    QImage image = canvas(size.width(), size.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(0, 0, size.width(), size.height());
    const double r = pill.height() / 2;
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, t.bodyBottom.darker(130));
    fill.setColorAt(1, t.bodyBottom.lighter(120));
    p.setBrush(fill);
    p.drawRoundedRect(pill, r, r);
    const QPointF lamp(pill.left() + r, pill.center().y());
    const QColor lit = on ? QColor(0x3D, 0xDC, 0x84) : t.disabledGlyph;
    // The halo goes under the lamp and reaches exactly to the pill's rounded left end, as both
    // have the same centre and radius.
    if (on) {
        QRadialGradient halo(lamp, r);
        halo.setColorAt(0, QColor(0x3D, 0xDC, 0x84, 150));
        halo.setColorAt(1, QColor(0x3D, 0xDC, 0x84, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(lamp, r, r);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(lit);
    p.drawEllipse(lamp, r * 0.42, r * 0.42);
    p.setBrush(QColor(255, 255, 255, on ? 140 : 50));
    p.drawEllipse(lamp + QPointF(-r * 0.14, -r * 0.14), r * 0.14, r * 0.14);
    // the camera
    const QColor c = on ? t.glyph : t.disabledGlyph;
    const double h = pill.height() * 0.5, w = h * 1.5;
    const QRectF cam(pill.right() - r - w * 0.9, pill.center().y() - h * 0.4, w, h * 0.9);
    p.setPen(QPen(c, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(cam, 2, 2);
    p.drawEllipse(cam.center(), h * 0.26, h * 0.26);
    // These three lines form the raised part on top of the camera, starting and ending on its
    // upper edge.
    p.drawLine(QPointF(cam.left() + w * 0.2, cam.top()), QPointF(cam.left() + w * 0.34, cam.top() - h * 0.18));
    p.drawLine(QPointF(cam.left() + w * 0.34, cam.top() - h * 0.18), QPointF(cam.left() + w * 0.56, cam.top() - h * 0.18));
    p.drawLine(QPointF(cam.left() + w * 0.56, cam.top() - h * 0.18), QPointF(cam.left() + w * 0.66, cam.top()));
    // the dots of the link between them
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        // When connected, the dots grow stronger towards the camera, with alpha 120, 165 and 210.
        p.setBrush(on ? QColor(t.accent.red(), t.accent.green(), t.accent.blue(), 120 + 45 * i) : t.disabledGlyph.darker(130));
        // Spreads the dots evenly over the gap between lamp and camera. For the 64 x 20 pill they
        // fall at 22.25, 28.75 and 35.25.
        const double x = lamp.x() + r * 0.9 + (cam.left() - lamp.x() - r * 1.1) * (i + 0.5) / 3.0;
        p.drawEllipse(QPointF(x, pill.center().y()), 1.3, 1.3);
    }
    p.end();
    return keyed(image, below, pillPath(pill));
}

void wordmark(QPainter& p, QRectF box, QColor colour, int pixels, const QString& text) {
    QFont font("DejaVu Sans");
    // A size in pixels keeps the text independent of the screen's resolution setting. Qt
    // substitutes another font if this one is not installed, and the pictures then differ.
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// --- bitmap files of our own making: 24 bits, or 8 bits with a colour table

void put(QByteArray& out, quint32 v, int bytes) {
    // Appends the low byte first, the order that bitmap files use: 40 in four bytes becomes 28 00
    // 00 00 in hexadecimal.
    for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

// The picture in 256 colours: 6 x 6 x 6 steps (exact magenta among them) and greys; the key
// stays itself and no other pixel becomes it.
QImage toIndexed(const QImage& image) {
    // A colour's index is r * 36 + g * 6 + b, so the order of the loops matters to the magenta
    // indexes below.
    QList<QRgb> table;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) table.append(qRgb(r * 51, g * 51, b * 51));
    // The 38 greys run from 6 to 248. Black and white are already among the 216 colour steps, and
    // the total of 254 fits one byte.
    for (int i = 1; i <= 38; ++i) table.append(qRgb(i * 255 / 39, i * 255 / 39, i * 255 / 39));
    // The flags ask for the nearest colour without a dither pattern, which would speckle the
    // smooth gradients.
    QImage indexed = image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
    // 185 is exact magenta and 184 its neighbour 255, 0, 204. The test looks at the original
    // pixel, so a pinkish colour that was rounded to magenta moves to 184 and does not turn
    // transparent.
    const int magenta = 5 * 36 + 5, nearMagenta = 5 * 36 + 4;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kKey) indexed.setPixel(x, y, magenta);
            else if (indexed.pixelIndex(x, y) == magenta) indexed.setPixel(x, y, nearMagenta);
        }
    return indexed;
}

QByteArray bmpFile(const QImage& image, bool eightBits) {
    const int w = image.width(), h = image.height();
    const QImage indexed = eightBits ? toIndexed(image) : QImage();
    const QList<QRgb> table = eightBits ? indexed.colorTable() : QList<QRgb>();
    const int bits = eightBits ? 8 : 24;
    // Rows are padded to a multiple of four bytes. A 24-bit row of 125 pixels takes 375 bytes and
    // gets a stride of 376.
    const int stride = (w * bits + 31) / 32 * 4;
    const int paletteBytes = eightBits ? 4 * int(table.size()) : 0;
    QByteArray out("BM");
    // The fields follow the order of the bitmap file's two headers, 14 and 40 bytes long, so no
    // put may move. This one is the file size: for the 312 x 52 background 54 + 936 * 52 = 48726.
    put(out, 14 + 40 + paletteBytes + stride * h, 4);
    put(out, 0, 4);
    put(out, 14 + 40 + paletteBytes, 4);
    put(out, 40, 4);
    put(out, quint32(w), 4);
    // A positive height says that the rows are stored from the bottom up, which is why the loop
    // below starts at the last row.
    put(out, quint32(h), 4);
    put(out, 1, 2);
    put(out, bits, 2);
    put(out, 0, 4);
    put(out, stride * h, 4);
    put(out, 2835, 4);
    put(out, 2835, 4);
    put(out, eightBits ? table.size() : 0, 4);
    put(out, 0, 4);
    // Removing the alpha leaves 0x00RRGGBB, which lands in the file as blue, green, red and a zero
    // byte, the layout of a palette entry.
    for (QRgb c : table) put(out, c & 0xFFFFFF, 4);
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < w; ++x) {
            if (eightBits) {
                row.append(char(indexed.pixelIndex(x, y)));
            } else {
                const QRgb c = image.pixel(x, y);
                row.append(char(qBlue(c))), row.append(char(qGreen(c))), row.append(char(qRed(c)));
            }
        }
        while (row.size() < stride) row.append('\0');
        out.append(row);
    }
    return out;
}

// Set by a write that fails. Drawing goes on, so one run reports each file it could not write, and
// main turns the flag into the exit code.
bool failed = false;

void save(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as a failure too, as it would leave a broken picture behind.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        failed = true;
    }
}

void saveBmp(const QString& path, const QImage& image, bool eightBits = false) {
    // Adds the "@2x" suffix to the name. save itself writes to the path as given, which the
    // definition file relies on.
    save(scaled(path), bmpFile(image, eightBits));
}

void savePng(const QString& path, const QImage& image) {
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(scaled(path), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(scaled(path)));
        failed = true;
    }
}

QImage crop(const QImage& image, QPoint at, QSize size) {
    // Position and size are in 1x pixels. At scale 2 the Save button's 36 x 36 area at 104, 8 is
    // copied from 208, 16 as 72 x 72, the size of the canvas that roundButton draws on.
    QImage part = image.copy(QRect(at * scale, size * scale));
    part.setDevicePixelRatio(scale);
    return part;
}

QPainterPath roundedOutline(QSize size, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), radius, radius);
    return path;
}

// --- the built-in look: 312 x 52, graphite

void drawBuiltIn(const QString& res) {
    const QSize size(312, 52);
    // The background comes first because each button and the indicator are blended onto a piece
    // cut from it.
    const QImage back = body(size, roundedOutline(size, 16), kGraphite, [](QPainter& p) {
        wordmark(p, QRectF(50, 10, 52, 32), QColor(0xA9, 0xB8, 0xCA), 11, "Tranzo");
        p.setPen(QPen(QColor(255, 255, 255, 25), 1));
        // The half coordinate centres the one pixel line on column 190; at 190 it would smear over
        // two columns.
        p.drawLine(QPointF(190.5, 12), QPointF(190.5, 40));
    });
    saveBmp(res + "/main_back.bmp", back);
    struct Button {
        QString name;
        QPoint at;
        int d;
        Glyph glyph;
        bool disabled;
    };
    // These places are repeated in the window test, which expects Save at 104, 8 and the indicator
    // at 236, 16. Moving one here means changing it there.
    const Button buttons[] = {{"menu", {12, 8}, 36, Glyph::Menu, false},
                              {"save", {104, 8}, 36, Glyph::Save, true},
                              {"app", {144, 8}, 36, Glyph::Picture, true},
                              {"min", {204, 8}, 24, Glyph::Minimize, false}};
    for (const Button& b : buttons) {
        const QImage below = crop(back, b.at, QSize(b.d, b.d));
        saveBmp(res + "/" + b.name + "_normal.bmp", roundButton(b.d, b.glyph, State::Normal, kGraphite, below));
        saveBmp(res + "/" + b.name + "_click.bmp", roundButton(b.d, b.glyph, State::Click, kGraphite, below));
        saveBmp(res + "/" + b.name + "_over.bmp", roundButton(b.d, b.glyph, State::Rollover, kGraphite, below));
        if (b.disabled)
            saveBmp(res + "/" + b.name + "_disabled.bmp", roundButton(b.d, b.glyph, State::Disable, kGraphite, below));
    }
    const QSize pill(64, 20);
    const QImage below = crop(back, {236, 16}, pill);
    saveBmp(res + "/connect_on.bmp", indicator(pill, true, kGraphite, below));
    saveBmp(res + "/connect_off.bmp", indicator(pill, false, kGraphite, below));
    // The icon is written once, in the first pass. Its name carries no scale suffix, so a second
    // pass would overwrite it.
    if (scale != 1) return;

    // the program's icon: the save glyph on a round graphite face
    QImage icon = canvas(32, 32);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, 32);
        fill.setColorAt(0, QColor(0x4A, 0x9B, 0xE8));
        fill.setColorAt(1, QColor(0x1E, 0x4E, 0x8C));
        p.setPen(QPen(QColor(0x12, 0x2E, 0x55), 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 8, 8);
        drawGlyph(p, Glyph::Save, QRectF(5, 4, 22, 22), Qt::white);
    }
    QDir().mkpath(res);
    QImageWriter writer(res + "/tranzo.ico", "ico");
    if (!writer.write(icon)) {
        std::fprintf(stderr, "cannot write the icon: %s\n", qPrintable(writer.errorString()));
        failed = true;
    }
}

// --- a skin: its images in a 24-bit and an 8-bit folder

struct SkinButton {
    QString section, stem;
    QPoint at;
    int d;
    Glyph glyph;
    bool animated, disabled;
};

void drawSkin(const QString& skins, const QString& name, QSize size, const QPainterPath& outline, const Theme& t,
              const std::vector<SkinButton>& buttons, QPoint connectAt, QSize connectSize, bool pngIn24,
              const std::function<void(QPainter&)>& decorate) {
    const QImage back = body(size, outline, t, decorate);
    // The definition text grows alongside the list of images, so each name in it has a picture. It
    // is built in both passes but written only in the first.
    QString ini = "; " + name + ": a skin of Tranzo's main window\r\n[SkinInfo]\r\nname=" + name + "\r\nfolder8=" + name +
                  "8\r\nfolder24=" + name + "24\r\nsample=sample.bmp\r\n";
    ini += QString("xsize=%1\r\nysize=%2\r\n\r\n[Base]\r\nnormal=back.%3\r\n").arg(size.width()).arg(size.height()).arg(pngIn24 ? "png" : "bmp");
    const QString ext = pngIn24 ? "png" : "bmp";
    std::vector<std::pair<QString, QImage>> images{{"back", back}};
    for (const SkinButton& b : buttons) {
        const QImage below = crop(back, b.at, QSize(b.d, b.d));
        // %4 appears twice because the buttons are round: Basic's Save gets width=48 and
        // height=48.
        ini += QString("\r\n[%1]\r\nxpos=%2\r\nypos=%3\r\nwidth=%4\r\nheight=%4\r\n").arg(b.section).arg(b.at.x()).arg(b.at.y()).arg(b.d);
        const std::pair<const char*, State> faces[] = {{"n", State::Normal}, {"c", State::Click}, {"r", State::Rollover},
                                                        {"d", State::Disable}, {"r2", State::Glow2}, {"r3", State::Glow3}};
        // Runs parallel to faces: the same index gives the file suffix and the key, so both lists
        // have to change together.
        const char* keys[] = {"normal", "click", "rollover", "disable", "rollover2", "rollover3"};
        for (int i = 0; i < 6; ++i) {
            // The first three faces are always drawn. Basic's Save gets all six, while its Menu
            // gets three and has NULL written for the rest.
            const bool wanted = i < 3 || (i == 3 && b.disabled) || (i > 3 && b.animated);
            if (!wanted) {
                ini += QString("%1=NULL\r\n").arg(keys[i]);
                continue;
            }
            const QString stem = b.stem + "_" + faces[i].first;
            // The stem alone is stored, such as "save_r2"; folder, extension and scale suffix are
            // added when the files are written.
            images.push_back({stem, roundButton(b.d, b.glyph, faces[i].second, t, below)});
            ini += QString("%1=%2.%3\r\n").arg(keys[i]).arg(stem).arg(ext);
        }
    }
    const QImage below = crop(back, connectAt, connectSize);
    images.push_back({"link_on", indicator(connectSize, true, t, below)});
    images.push_back({"link_off", indicator(connectSize, false, t, below)});
    ini += QString("\r\n[Connect]\r\nxpos=%1\r\nypos=%2\r\nwidth=%3\r\nheight=%4\r\nnormal=link_on.%5\r\nclick=NULL\r\n"
                   "rollover=NULL\r\ndisable=link_off.%5\r\n")
               .arg(connectAt.x()).arg(connectAt.y()).arg(connectSize.width()).arg(connectSize.height()).arg(ext);
    // One definition names the images of both folders: the 8-bit folder holds the same
    // names in 256 colours.
    // The doubled pictures are PNG files whatever the skin's own are: they are found by either name.
    for (const auto& [stem, image] : images) {
        if (pngIn24 || scale != 1) {
            savePng(skins + "/" + name + "24/" + stem + ".png", image);
            // The 8-bit folder gets a PNG with the 256-colour table, so both formats reduce the
            // colours through toIndexed.
            savePng(skins + "/" + name + "8/" + stem + ".png", toIndexed(image));
        } else {
            saveBmp(skins + "/" + name + "24/" + stem + ".bmp", image);
            saveBmp(skins + "/" + name + "8/" + stem + ".bmp", image, true);
        }
    }
    if (scale != 1) return;  // the sample and the definition are the same for both sizes
    // Half the window's size, so Basic's sample is 180 x 32.
    const QImage sample = back.scaled(size.width() / 2, size.height() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    saveBmp(skins + "/" + name + "24/sample.bmp", sample);
    saveBmp(skins + "/" + name + "8/sample.bmp", sample, true);
    save(skins + "/" + name + ".ini", ini.toUtf8());
}


void drawAll(const QString& source) {
    drawBuiltIn(source + "/tranzo/res");
    const QString skins = source + "/tranzo/Skins";

    // Basic: a silver bar, 360 x 64, the Save button glows in three frames.
    drawSkin(skins, "Basic", QSize(360, 64), roundedOutline(QSize(360, 64), 12), kSilver,
             {{"Menu", "menu", {12, 12}, 40, Glyph::Menu, false, false},
              {"Save1", "save", {118, 8}, 48, Glyph::Save, true, true},
              {"Apl1", "app", {174, 12}, 40, Glyph::Picture, false, true},
              {"Icon", "min", {322, 6}, 26, Glyph::Minimize, false, false}},
             {236, 24}, QSize(72, 22), false, [](QPainter& p) {
                 wordmark(p, QRectF(56, 14, 58, 36), QColor(0x45, 0x55, 0x6A), 13, "Tranzo");
             });

    // Capsule: an ember-coloured stadium, 250 x 96, with a large Save button in its middle.
    QPainterPath stadium;
    // The radius of 48 is half the height, which makes both ends half circles. The window test's
    // points for Capsule depend on it.
    stadium.addRoundedRect(QRectF(0, 0, 250, 96), 48, 48);
    // The indicator fits under the large button: Save ends at 20 + 56 = 76 and the indicator runs
    // from 78 to 92 in a window 96 high. This skin's own pictures are PNG files.
    drawSkin(skins, "Capsule", QSize(250, 96), stadium, kEmber,
             {{"Menu", "menu", {26, 30}, 36, Glyph::Menu, true, false},
              {"Save1", "save", {97, 20}, 56, Glyph::Save, true, true},
              {"Apl1", "app", {164, 30}, 36, Glyph::Picture, false, true},
              {"Icon", "min", {206, 36}, 24, Glyph::Minimize, false, false}},
             {95, 78}, QSize(60, 14), true, [](QPainter& p) {
                 wordmark(p, QRectF(95, 2, 60, 16), QColor(0xE0, 0xA0, 0x70), 10, "Tranzo");
             });
}

}  // namespace

int main(int argc, char** argv) {
    // Has to exist before any drawing, because Qt needs the application object for its fonts.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source folder>\n", argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    // The loop runs on the global itself, which is how the drawing functions learn the scale. The
    // 1x pass also writes the files that exist in one size only.
    for (scale = 1; scale <= 2; ++scale) drawAll(source);
    // A failed write gives 1, a wrong call 2.
    return failed ? 1 : 0;
}

