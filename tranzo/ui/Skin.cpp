/*
 * Reads skin definitions and pictures and derives outlines from them. readSkinDefinition only
 * collects values and defaults and opens no image; imagePath later turns a name into a path. Image
 * files and bitmap resources both end as ui::Picture, the form regionFromBitmap scans.
 */
#include "tranzo/ui/Skin.h"

#include "picdec/PicDec.h"
#include "platform/fs/PathNames.h"
#include "platform/text/Ascii.h"
#include "ui/model/TextRules.h"

namespace tranzo {
namespace {

bool isNoImage(std::string_view name) { return name.empty() || platform::ascii::equalsNoCase(name, "NULL"); }

ui::PictureRef pictureOf(const picdec::PackedBitmapView& view) {
    auto picture = std::make_shared<ui::Picture>();
    picture->width = view.width();
    picture->height = view.height();
    // Widened before multiplying, so the pixel count is not worked out in int.
    picture->rgb.resize(std::size_t(view.width()) * view.height());
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) picture->rgb[std::size_t(y) * view.width() + x] = view.rgb(x, y);
    return picture;
}

}  // namespace

std::optional<std::string> SkinDefinition::imagePath(SkinPart part, int face) const {
    // Neither index is checked: the face must be 0 to 5, in the order of kFaceKeys.
    const std::string& name = elements[part].images[face];
    if (isNoImage(name)) return std::nullopt;
    return imageFolder + name;
}

std::string skinName(const platform::IniFile& file) {
    return std::string(ui::fitUtf8(file.text("SkinInfo", "name", " "), kSkinNameBytes));
}

SkinDefinition readSkinDefinition(const platform::IniFile& file, const std::string& programFolder,
                                  std::optional<int> screenDepth) {
    SkinDefinition skin;
    skin.name = skinName(file);
    const bool eightBits = screenDepth && *screenDepth <= 8;
    const std::string folder = file.text("SkinInfo", eightBits ? "folder8" : "folder24", " ");
    skin.imageFolder = platform::joinPath(platform::joinPath(programFolder, kSkinsFolder), folder) + "/";
    skin.sample = file.text("SkinInfo", "sample", " ");
    skin.windowWidth = file.integer("SkinInfo", "xsize", 0);
    skin.windowHeight = file.integer("SkinInfo", "ysize", 0);
    // The index serves both arrays, and imagePath uses SkinPart for it, so the enum and
    // kSkinSections must keep the same order.
    for (std::size_t part = 0; part < kSkinSections.size(); ++part) {
        SkinElement& element = skin.elements[part];
        const char* section = kSkinSections[part];
        element.xpos = file.integer(section, "xpos", 0);
        element.ypos = file.integer(section, "ypos", 0);
        element.width = file.integer(section, "width", 0);
        element.height = file.integer(section, "height", 0);
        // The cut counts the extension too: "background.bmp" becomes "background.b".
        for (std::size_t face = 0; face < kFaceKeys.size(); ++face)
            element.images[face] = file.text(section, kFaceKeys[face], "NULL").substr(0, kImageNameLength);
    }
    return skin;
}

ui::PictureRef pictureFromFile(const std::string& path) {
    picdec::CPicDec handler;
    handler.LoadParam(path, 0, 0, 1, 0);
    if (handler.Load() == 0) return nullptr;
    // A loaded image whose packed bitmap gives no view also ends as null.
    const auto view = picdec::PackedBitmapView::of(handler.packedBitmap());
    return view ? pictureOf(*view) : nullptr;
}

ui::PictureRef pictureFromBitmap(std::span<const std::uint8_t> bitmapFile) {
    const std::optional<picdec::Pixels> pixels = picdec::decodeBmp(bitmapFile);
    if (!pixels) return nullptr;
    auto picture = std::make_shared<ui::Picture>(ui::Picture{pixels->width, pixels->height, pixels->argb});
    // Drops the alpha byte, leaving plain red, green and blue.
    for (std::uint32_t& pixel : picture->rgb) pixel &= 0xFFFFFF;
    return picture;
}

ui::Region regionFromBitmap(const ui::Picture& picture, std::uint32_t key) {
    std::vector<ui::PixelRect> runs;  // grows with the outline, not with the picture's area
    // Pixels are masked the same way below, so the top byte never affects the comparison.
    key &= 0xFFFFFF;
    for (int y = 0; y < picture.height; ++y) {
        int x = 0;
        // Each pass skips key pixels, then measures the run after them. With K as the key, the row
        // K K A B K A gives {2, y, 2, 1} and {5, y, 1, 1}.
        while (x < picture.width) {
            while (x < picture.width && (picture.at(x, y) & 0xFFFFFF) == key) ++x;
            const int start = x;
            while (x < picture.width && (picture.at(x, y) & 0xFFFFFF) != key) ++x;
            // When key pixels fill the rest of the row, start equals the width and no empty
            // rectangle is added.
            if (x > start) runs.push_back({start, y, x - start, 1});
        }
    }
    return ui::Region(std::move(runs));
}

std::optional<ui::Region> regionFromImageFile(const std::string& path, std::uint32_t key) {
    const ui::PictureRef picture = pictureFromFile(path);
    // Differs from a picture wholly in the key colour, which gives an empty region.
    if (!picture) return std::nullopt;
    return regionFromBitmap(*picture, key);
}

}  // namespace tranzo
