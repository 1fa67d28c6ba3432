#pragma once
// The constant tables that pinova-rescomp generates for one program: every language holds the
// same ids (the compiler refuses anything else), so one sorted id list per kind indexes the
// tables of all languages alike.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/resources/Templates.h"

namespace platform {

using ImageBytes = std::span<const std::uint8_t>;

// One language's tables, each in the order of the bundle's id list of its kind.
struct LanguageTables {
    std::span<const std::string_view> strings;
    std::span<const DialogTemplate> dialogs;
    std::span<const MenuTemplate> menus;
    std::span<const ImageBytes> bitmaps;
    std::span<const ImageBytes> icons;
};

struct ResourceBundle {
    std::string_view baseLanguage;        // English, or the only language of the program
    std::span<const unsigned> stringIds;  // each list ascending
    std::span<const unsigned> dialogIds;
    std::span<const unsigned> menuIds;
    std::span<const unsigned> bitmapIds;
    std::span<const unsigned> iconIds;
    std::span<const std::string_view> languageTags;  // ascending; parallel to `languages`
    std::span<const LanguageTables> languages;
};

// The bundle linked into this program by pinova_resources() in CMake.
const ResourceBundle& programResourceBundle();

// Bundles of other programs, linked by name with pinova_resource_bundle() in CMake: a program
// that reads another one's texts declares the function of that bundle here and links its
// tables. Each is defined only in the library of its tables.
namespace bundles {
const ResourceBundle& tranzo();
}  // namespace bundles

}  // namespace platform
