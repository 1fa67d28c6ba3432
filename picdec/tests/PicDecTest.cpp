/*
 * Runs CPicDec on real files in a scratch folder: a bitmap decoded here, files that must fail, and
 * a PNG that goes through the Qt reader. Results are read from the packed bytes or through
 * PackedBitmapView. The installed reader is process-wide, so tests that depend on it set it
 * themselves.
 */
#include "picdec/PicDec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "picdec/QtReader.h"
#include "picdec/testing/BmpFile.h"
#include "platform/testing/TestFiles.h"

namespace picdec {
namespace {

using platform::testing::ScratchFolder;

// Built from an iterator range, so zero bytes in the picture are kept.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::testing::writeText(path, std::string(bytes.begin(), bytes.end()));
}

int load(CPicDec& handler, const std::string& path) {
    handler.LoadParam(path, 0, 0, 1, 0);
    return handler.Load();
}

TEST(CPicDec, PacksTheDecodedPictureAsABitmapFromTheBottom) {
    ScratchFolder folder;
    writeBytes(folder / "a.bmp", testing::bmp24(2, 2, {0xFF00FF, 0x010203, 0x0000FF, 0xFFFFFF}));
    CPicDec handler;
    ASSERT_NE(load(handler, folder / "a.bmp"), 0);
    EXPECT_EQ(handler.width(), 2);
    EXPECT_EQ(handler.height(), 2);
    const auto packed = handler.packedBitmap();
    ASSERT_EQ(packed.size(), 40u + 16u);
    EXPECT_EQ(packed[0], 40);
    EXPECT_EQ(packed[8], 2);   // positive height
    EXPECT_EQ(packed[14], 32);
    // Byte 48 lies one row of 8 bytes after the header, so it begins the upper row: the blue byte
    // of 0xFF00FF.
    EXPECT_EQ(packed[40 + 8], 0xFF);  // first row stored is the bottom one: blue pixel first
    const auto view = PackedBitmapView::of(packed);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->rgb(0, 0), 0xFF00FFu);
    EXPECT_EQ(view->rgb(1, 0), 0x010203u);
    EXPECT_EQ(view->rgb(0, 1), 0x0000FFu);
}

TEST(CPicDec, FailsOnMissingFoldersAndForeignFiles) {
    ScratchFolder folder;
    CPicDec handler;
    EXPECT_EQ(load(handler, folder / "missing.bmp"), 0);
    EXPECT_EQ(load(handler, folder.path()), 0);  // a folder
    platform::testing::writeText(folder / "text.png", "not a picture");
    // Without a reader, a file that is no bitmap has nowhere to go.
    setForeignReader(nullptr);
    EXPECT_EQ(load(handler, folder / "text.png"), 0);
    EXPECT_TRUE(handler.packedBitmap().empty());
    // One byte short of the 40-byte header.
    EXPECT_FALSE(PackedBitmapView::of(std::vector<std::uint8_t>(39, 0)));
}

TEST(CPicDec, ReadsPngThroughTheToolkitReader) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    // A single odd pixel in the lower right corner reveals swapped rows or columns; 10, 20, 30 is
    // 0x0A141E.
    image.setPixel(2, 1, qRgb(10, 20, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    ScratchFolder folder;
    platform::testing::writeText(folder / "a.png", png.toStdString());

    useQtReader();
    CPicDec handler;
    ASSERT_NE(load(handler, folder / "a.png"), 0);
    const auto view = PackedBitmapView::of(handler.packedBitmap());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->width(), 3);
    EXPECT_EQ(view->rgb(0, 0), 0xFF00FFu);
    EXPECT_EQ(view->rgb(2, 1), 0x0A141Eu);
    // A PNG's header chunk ends at byte 33, so 30 bytes cut it short.
    platform::testing::writeText(folder / "cut.png", png.toStdString().substr(0, 30));
    EXPECT_EQ(load(handler, folder / "cut.png"), 0);
    // Leaves no reader installed for tests that follow.
    setForeignReader(nullptr);
}

}  // namespace
}  // namespace picdec
