/*
 * Turns skin data into what a window can draw with, and checks each stage: pixels become an
 * outline of rectangles, an image file becomes an outline or a picture with an optional doubled
 * one, and INI text becomes a skin definition with image paths. Region cases are built in memory,
 * while file cases write small BMPs into a scratch folder and read them back. The skin tests parse
 * text directly and need no files, because the definition holds names and paths and reads no
 * image.
 */
#include "tranzo/ui/Skin.h"

#include <gtest/gtest.h>

#include "picdec/testing/BmpFile.h"
#include "platform/testing/TestFiles.h"

namespace tranzo {
namespace {

constexpr std::uint32_t M = 0xFF00FF;  // the key colour

// The height follows from the pixel count, so rgb has to hold whole rows: six pixels at width 3
// give a height of 2, and the pixels of a partial last row would not be counted.
ui::Picture picture(int width, std::vector<std::uint32_t> rgb) {
    const int height = static_cast<int>(rgb.size()) / width;
    return ui::Picture{width, height, std::move(rgb), {}, {}};
}

TEST(RegionFromBitmap, RunsOfEveryRowWithoutExactMagenta) {
    struct Case {
        const char* name;
        ui::Picture picture;
        std::vector<ui::PixelRect> rects;
    };
    // Rectangles are x, y, width and height. A run joins neighbouring pixels of different colours,
    // since only the key colour ends it, and equal runs in successive rows are not merged: the 2 x
    // 2 picture without magenta gives two rectangles of height 1.
    const std::vector<Case> cases = {
        {"all magenta: empty outline", picture(3, {M, M, M, M, M, M}), {}},
        {"no magenta: one run per row", picture(2, {1, 2, 3, 4}), {{0, 0, 2, 1}, {0, 1, 2, 1}}},
        {"runs split by key pixels", picture(5, {1, M, 2, 2, M}), {{0, 0, 1, 1}, {2, 0, 2, 1}}},
        {"almost magenta lies inside", picture(3, {M, 0xFF00FE, 0xFE00FF}), {{1, 0, 2, 1}}},
        {"a fourth byte is ignored", picture(2, {0xAAFF00FF, 0x01000000}), {{1, 0, 1, 1}}},
        {"a hole in the middle row", picture(3, {1, 1, 1, 1, M, 1}), {{0, 0, 3, 1}, {0, 1, 1, 1}, {2, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(regionFromBitmap(c.picture, kKeyColour).rects(), c.rects);
    }
}

TEST(RegionFromImageFile, OutlineOfAFileOrNothing) {
    platform::testing::ScratchFolder folder;
    // The rows are M 5 and 6 M, so the outline is one diagonal: the right pixel above, the left
    // pixel below. An image read upside down would give the other diagonal and fail.
    const auto bytes = picdec::testing::bmp24(2, 2, {M, 5, 6, M});
    platform::testing::writeText(folder / "a.bmp", std::string(bytes.begin(), bytes.end()));
    const auto region = regionFromImageFile(folder / "a.bmp", kKeyColour);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->rects(), (std::vector<ui::PixelRect>{{1, 0, 1, 1}, {0, 1, 1, 1}}));
    EXPECT_FALSE(regionFromImageFile(folder / "missing.bmp", kKeyColour));
    // The text starts with the two letters of a BMP but has no usable header, so the refusal has
    // to come from reading on, not from the first bytes.
    platform::testing::writeText(folder / "bad.bmp", "BM not really");
    EXPECT_FALSE(regionFromImageFile(folder / "bad.bmp", kKeyColour));
}

// A picture twice the size beside an image, under either extension, is its doubled picture;
// one of any other size is not.
TEST(PictureFromFile, TakesTheDoubledPictureBesideIt) {
    platform::testing::ScratchFolder folder;
    const auto write = [&](const std::string& name, int size) {
        const auto bytes = picdec::testing::bmp24(size, size, std::vector<std::uint32_t>(std::size_t(size) * size, 7));
        platform::testing::writeText(folder / name, std::string(bytes.begin(), bytes.end()));
    };
    // Three originals of 2 x 2: a has a partner of 4, exactly twice its size, b has one of 3,
    // which is refused, and c has none.
    write("a.bmp", 2);
    write("a@2x.png", 4);  // a BMP's bytes under a PNG name: the handler reads by content
    write("b.png", 2);
    write("b@2x.png", 3);
    write("c.bmp", 2);
    const ui::PictureRef a = pictureFromFile(folder / "a.bmp");
    ASSERT_TRUE(a && a->doubled);
    EXPECT_EQ(a->doubled->width, 4);
    EXPECT_EQ(a->doubledKey, kKeyColour);
    EXPECT_FALSE(pictureFromFile(folder / "b.png")->doubled);
    EXPECT_FALSE(pictureFromFile(folder / "c.bmp")->doubled);
    // The picture's own extension is tried first, with its case kept, then the other one. Without
    // an extension both are tried, and the dot in the folder name s.d must not be taken for the
    // start of one.
    EXPECT_EQ(doubledPaths("/s/x.bmp"), (std::vector<std::string>{"/s/x@2x.bmp", "/s/x@2x.png"}));
    EXPECT_EQ(doubledPaths("/s.d/x.PNG"), (std::vector<std::string>{"/s.d/x@2x.PNG", "/s.d/x@2x.bmp"}));
    EXPECT_EQ(doubledPaths("/s.d/x"), (std::vector<std::string>{"/s.d/x@2x.bmp", "/s.d/x@2x.png"}));
}

TEST(ReadSkin, KeysDefaultsAndCuts) {
    const platform::IniFile file = platform::IniFile::parse(
        "[SkinInfo]\nname=Blue\nfolder8=Blue8\nfolder24=Blue24\nxsize=200\nysize=60\nsample=sample.bmp\n"
        "[Base]\nnormal=back.bmp\n"
        "[Save1]\nxpos=10\nypos=12\nwidth=30\nheight=20\nnormal=save_normal_long.bmp\nclick=null\nrollover=\n"
        "[Connect]\nxpos=oops\n");
    const SkinDefinition skin = readSkinDefinition(file, "/opt/tranzo", 24);
    EXPECT_EQ(skin.name, "Blue");
    EXPECT_EQ(skin.imageFolder, "/opt/tranzo/Skins/Blue24/");
    EXPECT_EQ(skin.windowWidth, 200);
    EXPECT_EQ(skin.windowHeight, 60);
    EXPECT_EQ(skin.sample, "sample.bmp");
    const SkinElement& save = skin.elements[kSave1];
    EXPECT_EQ((std::array{save.xpos, save.ypos, save.width, save.height}), (std::array{10, 12, 30, 20}));
    // The 20 characters of save_normal_long.bmp lose their last eight, extension included, and the
    // path below is built from the shortened name.
    EXPECT_EQ(save.images[0], "save_normal_");  // 12 characters
    EXPECT_EQ(skin.imagePath(kSave1, 0), "/opt/tranzo/Skins/Blue24/save_normal_");
    EXPECT_EQ(skin.imagePath(kSave1, 1), std::nullopt);  // "null" in any case
    EXPECT_EQ(skin.imagePath(kSave1, 2), std::nullopt);  // empty
    EXPECT_EQ(skin.imagePath(kSave1, 3), std::nullopt);  // missing: "NULL"
    // A value that is no number reads as 0, the same as a missing one, and does not make the skin
    // fail.
    EXPECT_EQ(skin.elements[kConnect].xpos, 0);
    EXPECT_EQ(skin.imagePath(kBase, 0), "/opt/tranzo/Skins/Blue24/back.bmp");
}

TEST(ReadSkin, AbsurdSizesAndPlacesAreKeptInBounds) {
    const platform::IniFile file = platform::IniFile::parse(
        "[SkinInfo]\nxsize=2147483647\nysize=-2147483648\n[Menu]\nxpos=-5\nypos=99999999999\nwidth=-1\nheight=9000\n");
    const SkinDefinition skin = readSkinDefinition(file, "/p", 24);
    // Values are held between 0 and the limit, so both negative and huge input gives a usable
    // number. The ypos of 99999999999 does not fit 32 bits and must still end at the limit instead
    // of wrapping round.
    EXPECT_EQ(skin.windowWidth, kSkinPixelLimit);
    EXPECT_EQ(skin.windowHeight, 0);
    const SkinElement& menu = skin.elements[kMenu];
    EXPECT_EQ((std::array{menu.xpos, menu.ypos, menu.width, menu.height}), (std::array{0, kSkinPixelLimit, 0, kSkinPixelLimit}));
}

TEST(ReadSkin, ImageFolderByScreenDepth) {
    const platform::IniFile file = platform::IniFile::parse("[SkinInfo]\nfolder8=Low\nfolder24=High\n");
    // Depths 1 and 8 take folder8. 16 and above take folder24, as does a screen whose depth is
    // unknown.
    const std::pair<std::optional<int>, const char*> cases[] = {
        {1, "Low"}, {8, "Low"}, {16, "High"}, {24, "High"}, {32, "High"}, {std::nullopt, "High"}};
    for (const auto& [depth, folder] : cases)
        EXPECT_EQ(readSkinDefinition(file, "/p", depth).imageFolder, std::string("/p/Skins/") + folder + "/");
    // Without any keys the name and folder are a single space, which is why the path has a space
    // between two slashes. Images default to the word NULL, which imagePath() treats as no
    // picture.
    const SkinDefinition empty = readSkinDefinition(platform::IniFile::parse(""), "/p", 24);
    EXPECT_EQ(empty.name, " ");
    EXPECT_EQ(empty.imageFolder, "/p/Skins/ /");
    EXPECT_EQ(empty.windowWidth, 0);
    EXPECT_EQ(empty.elements[kMenu].images[5], "NULL");
    // The name is 258 + 2 = 260 bytes. Its last character does not fit whole, so both its bytes go
    // and 258 remain; keeping just the first would leave broken UTF-8.
    const std::string longName = std::string(258, 'n') + "\xC3\xA9";  // é would end at byte 260
    EXPECT_EQ(skinName(platform::IniFile::parse("[SkinInfo]\nname=" + longName + "\n")), std::string(258, 'n'));
}

}  // namespace
}  // namespace tranzo
