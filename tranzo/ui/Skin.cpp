/*
 * Turns a skin's INI definition and image files into the pictures and pixel outlines that windows
 * and buttons are built from. readSkinDefinition collects numbers and image names,
 * SkinDefinition::imagePath makes a path of a name, pictureFromFile decodes it and attaches a
 * doubled companion, and regionFromBitmap derives an outline from the decoded pixels. skinPreview
 * combines the same pieces into one picture. The functions keep no state between calls, and an
 * image that is absent or does not load comes back as a null picture or an empty optional, which
 * leaves the fallback to the caller.
 */
#include "tranzo/ui/Skin.h"

#include <algorithm>

#include "picdec/PicDec.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"
#include "platform/text/Ascii.h"
#include "ui/model/TextRules.h"

namespace tranzo {
namespace {

// readSkinDefinition reads a missing image key as "NULL", so an absent entry and an explicit
// "NULL" end up the same here.
bool isNoImage(std::string_view name) { return name.empty() || platform::ascii::equalsNoCase(name, "NULL"); }

std::shared_ptr<ui::Picture> pictureOf(const picdec::PackedBitmapView& view) {
    auto picture = std::make_shared<ui::Picture>();
    picture->width = view.width();
    picture->height = view.height();
    // The product is taken in size_t so that a large picture does not overflow int.
    picture->rgb.resize(std::size_t(view.width()) * view.height());
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) picture->rgb[std::size_t(y) * view.width() + x] = view.rgb(x, y);
    return picture;
}

}  // namespace

// Both arguments index the arrays unchecked, so face must lie between 0 and 5.
std::optional<std::string> SkinDefinition::imagePath(SkinPart part, int face) const {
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
    // The slash at the end lets imagePath append a bare file name.
    skin.imageFolder = platform::joinPath(platform::joinPath(programFolder, kSkinsFolder), folder) + "/";
    skin.sample = file.text("SkinInfo", "sample", " ");
    // A missing key counts as 0; -5 becomes 0 and 9000 becomes 8192. The upper limit also keeps
    // the doubled preview size that skinPreview computes from these values at 16384 or less.
    const auto pixels = [&file](const char* section, const char* key) {
        return std::clamp(file.integer(section, key, 0), 0, kSkinPixelLimit);
    };
    skin.windowWidth = pixels("SkinInfo", "xsize");
    skin.windowHeight = pixels("SkinInfo", "ysize");
    for (std::size_t part = 0; part < kSkinSections.size(); ++part) {
        SkinElement& element = skin.elements[part];
        const char* section = kSkinSections[part];
        element.xpos = pixels(section, "xpos");
        element.ypos = pixels(section, "ypos");
        element.width = pixels(section, "width");
        element.height = pixels(section, "height");
        // The cut counts the extension too: "background.bmp" has 14 characters and becomes
        // "background.b".
        for (std::size_t face = 0; face < kFaceKeys.size(); ++face)
            element.images[face] = file.text(section, kFaceKeys[face], "NULL").substr(0, kImageNameLength);
    }
    return skin;
}

namespace {

// Copies the picture's pixels other than the key colour onto `into` with its top left at x, y.
void overlay(ui::Picture& into, const ui::Picture& picture, int x, int y) {
    for (int row = 0; row < picture.height; ++row)
        for (int column = 0; column < picture.width; ++column) {
            // The target position is tested before it is used as an index, so a picture that hangs
            // over an edge is clipped there.
            const int tx = x + column, ty = y + row;
            // The top byte is dropped so that it cannot hide a match with the key colour.
            const std::uint32_t pixel = picture.at(column, row) & 0xFFFFFF;
            if (pixel != kKeyColour && tx >= 0 && ty >= 0 && tx < into.width && ty < into.height)
                into.rgb[std::size_t(ty) * into.width + tx] = pixel;
        }
}

// `doubled` becomes the doubled picture of `picture` when it is twice its size.
void attachDoubled(ui::Picture& picture, ui::PictureRef doubled) {
    // Both sides must be exactly double: a 40 by 20 picture takes only an 80 by 40 one. Otherwise
    // the picture simply stays without a doubled version.
    if (!doubled || doubled->width != 2 * picture.width || doubled->height != 2 * picture.height) return;
    picture.doubled = std::move(doubled);
    picture.doubledKey = kKeyColour;
}

}  // namespace

ui::PictureRef skinPreview(const SkinDefinition& skin, std::uint32_t backdrop) {
    const std::optional<std::string> basePath = skin.imagePath(kBase, 0);
    const ui::PictureRef base = basePath ? pictureFromFile(*basePath) : nullptr;
    if (!base) return nullptr;
    // Owns the loaded faces while compose works with raw pointers to them; the element pointers
    // refer into `skin`.
    std::vector<std::pair<ui::PictureRef, const SkinElement*>> faces;
    for (std::size_t part = kBase + 1; part < skin.elements.size(); ++part) {
        const std::optional<std::string> path = skin.imagePath(static_cast<SkinPart>(part), 0);
        // A button whose normal face is missing or does not load is left out of the preview.
        if (ui::PictureRef face = path ? pictureFromFile(*path) : nullptr) faces.emplace_back(std::move(face), &skin.elements[part]);
    }
    // The preview at `scale` from the pictures at that scale (2: the doubled ones).
    const auto compose = [&](int scale, const auto& at) -> std::shared_ptr<ui::Picture> {
        const ui::Picture* background = at(*base);
        if (!background) return nullptr;
        auto preview = std::make_shared<ui::Picture>();
        // A size of 0 falls back to the background's own. With a window width of 300 and a
        // background of 280, the preview is 300 wide, or 600 at scale 2, and the rest shows the
        // backdrop.
        preview->width = scale * (skin.windowWidth > 0 ? skin.windowWidth : base->width);
        preview->height = scale * (skin.windowHeight > 0 ? skin.windowHeight : base->height);
        preview->rgb.assign(std::size_t(preview->width) * preview->height, backdrop & 0xFFFFFF);
        overlay(*preview, *background, 0, 0);
        for (const auto& [face, element] : faces) {
            const ui::Picture* picture = at(*face);
            // One face without a doubled picture gives up the whole doubled preview, so the result
            // never lacks a button that the plain preview has.
            if (!picture) return nullptr;
            overlay(*preview, *picture, scale * element->xpos, scale * element->ypos);
        }
        return preview;
    };
    // At scale 1 the selector returns an address, so compose cannot return null here and the next
    // line may dereference the result.
    std::shared_ptr<ui::Picture> preview = compose(1, [](const ui::Picture& p) { return &p; });
    preview->doubled = compose(2, [](const ui::Picture& p) { return p.doubled.get(); });
    return preview;
}

std::vector<std::string> doubledPaths(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {path + "@2x.bmp", path + "@2x.png"};
    const std::string stem = path.substr(0, dot) + "@2x";
    const std::string ext = path.substr(dot);
    const std::string other = platform::ascii::equalsNoCase(ext, ".png") ? ".bmp" : ".png";
    return {stem + ext, stem + other};
}

ui::PictureRef pictureFromFile(const std::string& path) {
    const auto load = [](const std::string& file) -> std::shared_ptr<ui::Picture> {
        picdec::CPicDec handler;
        handler.LoadParam(file, 0, 0, 1, 0);
        if (handler.Load() == 0) return nullptr;
        const auto view = picdec::PackedBitmapView::of(handler.packedBitmap());
        return view ? pictureOf(*view) : nullptr;
    };
    std::shared_ptr<ui::Picture> picture = load(path);
    if (!picture) return nullptr;
    for (const std::string& candidate : doubledPaths(path)) {
        // The first candidate that exists settles the matter: if it does not load or has the wrong
        // size, the second is not tried.
        if (!platform::fileExists(candidate)) continue;
        attachDoubled(*picture, load(candidate));
        break;
    }
    return picture;
}

namespace {

std::shared_ptr<ui::Picture> decodedBitmap(std::span<const std::uint8_t> bitmapFile) {
    const std::optional<picdec::Pixels> pixels = picdec::decodeBmp(bitmapFile);
    if (!pixels) return nullptr;
    auto picture = std::make_shared<ui::Picture>(ui::Picture{pixels->width, pixels->height, pixels->argb, nullptr, {}});
    // Clears the top byte so that the stored pixels are plain red, green and blue.
    for (std::uint32_t& pixel : picture->rgb) pixel &= 0xFFFFFF;
    return picture;
}

}  // namespace

ui::PictureRef pictureFromBitmap(std::span<const std::uint8_t> bitmapFile, std::span<const std::uint8_t> doubledFile) {
    std::shared_ptr<ui::Picture> picture = decodedBitmap(bitmapFile);
    if (!picture || doubledFile.empty()) return picture;
    // A doubled bitmap that cannot be decoded arrives as null, which attachDoubled ignores, so the
    // plain picture is still returned.
    attachDoubled(*picture, decodedBitmap(doubledFile));
    return picture;
}

// Scans each row for stretches that differ from the key. With K for key pixels, the row K K A A K
// A gives {2, y, 2, 1} and {5, y, 1, 1}. Equal rows below each other are not merged here.
ui::Region regionFromBitmap(const ui::Picture& picture, std::uint32_t key) {
    std::vector<ui::PixelRect> runs;  // grows with the outline, not with the picture's area
    key &= 0xFFFFFF;
    for (int y = 0; y < picture.height; ++y) {
        int x = 0;
        while (x < picture.width) {
            while (x < picture.width && (picture.at(x, y) & 0xFFFFFF) == key) ++x;
            const int start = x;
            while (x < picture.width && (picture.at(x, y) & 0xFFFFFF) != key) ++x;
            // After trailing key pixels start and x both equal the width, and no empty rectangle
            // is added.
            if (x > start) runs.push_back({start, y, x - start, 1});
        }
    }
    return ui::Region(std::move(runs));
}

// An image made entirely of the key colour gives an empty region, which differs from the nullopt
// of an image that does not load.
std::optional<ui::Region> regionFromImageFile(const std::string& path, std::uint32_t key) {
    const ui::PictureRef picture = pictureFromFile(path);
    if (!picture) return std::nullopt;
    return regionFromBitmap(*picture, key);
}

}  // namespace tranzo
