#pragma once
// Skins: a definition file in INI form below the program folder's Skins/ and a folder of
// images; the window's and the buttons' outlines come from the images, without the key
// colour magenta.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ini/IniFile.h"
#include "ui/model/Picture.h"
#include "ui/model/Region.h"

namespace tranzo {

// Pixels of exactly this colour (red, green and blue) lie outside every outline.
inline constexpr std::uint32_t kKeyColour = 0xFF00FF;
// Image names longer than this are cut.
inline constexpr std::size_t kImageNameLength = 12;
// Longer skin names are cut (never inside a character).
inline constexpr std::size_t kSkinNameBytes = 259;
inline constexpr const char* kSkinsFolder = "Skins";
// Sizes and places a definition gives are kept between 0 and this, far beyond any screen.
inline constexpr int kSkinPixelLimit = 8192;

enum SkinPart { kBase, kSave1, kApl1, kMenu, kIcon, kConnect };
inline constexpr std::array<const char*, 6> kSkinSections = {"Base", "Save1", "Apl1", "Menu", "Icon", "Connect"};
// The image keys in the order of the button's faces.
inline constexpr std::array<const char*, 6> kFaceKeys = {"normal", "click", "rollover", "disable", "rollover2", "rollover3"};

struct SkinElement {
    int xpos = 0, ypos = 0, width = 0, height = 0;
    std::array<std::string, 6> images;  // file names, "NULL" for none
};

struct SkinDefinition {
    std::string name;
    std::string imageFolder;  // full path ending in "/"
    int windowWidth = 0, windowHeight = 0;
    std::string sample;
    std::array<SkinElement, 6> elements;

    // The image's full path; nothing for a name that is empty or "NULL" in any case.
    std::optional<std::string> imagePath(SkinPart part, int face) const;
};

// The definition as the file gives it; `screenDepth` picks "folder8" at 8 bits or fewer,
// else (also when unknown) "folder24".
SkinDefinition readSkinDefinition(const platform::IniFile& file, const std::string& programFolder,
                                  std::optional<int> screenDepth);
// The skin as its window shows it over `backdrop`: the background and each button's normal
// face in place, the key colour letting the backdrop through. Nothing without a background.
ui::PictureRef skinPreview(const SkinDefinition& skin, std::uint32_t backdrop);
// The skin's name for the list of skins (a blank when the file has none).
std::string skinName(const platform::IniFile& file);

// The picture of an image file, through the image handler; nothing when it does not load.
// An image "name@2x.bmp" or "name@2x.png" beside it, twice its size, comes along as its
// doubled picture.
ui::PictureRef pictureFromFile(const std::string& path);
// The picture of a bitmap resource, with the bitmap of its doubled picture if there is one;
// nothing when it is missing or damaged.
ui::PictureRef pictureFromBitmap(std::span<const std::uint8_t> bitmapFile, std::span<const std::uint8_t> doubledFile = {});
// Where the doubled picture of `path` may be: "name@2x" with the same and then the other of
// the extensions .bmp and .png.
std::vector<std::string> doubledPaths(const std::string& path);

// The outline of the picture: each row's runs of pixels other than `key`, as rectangles.
ui::Region regionFromBitmap(const ui::Picture& picture, std::uint32_t key);
// The outline of an image file; nothing when it does not load.
std::optional<ui::Region> regionFromImageFile(const std::string& path, std::uint32_t key);

}  // namespace tranzo
