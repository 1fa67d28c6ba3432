#pragma once
// exiv2 behind one call, so that a program links it only through the plugin pinova-exiv2.so
// beside it, loaded the first time an image of exiv2's containers needs its date: a card of
// JPEGs, TIFFs, sounds and movies never loads exiv2 and the libraries it needs.
#include <cstddef>
#include <cstdint>
#include <span>

namespace camlink {

// The two date tags as exiv2 reads them, zero-terminated and cut to their room (a date takes
// 19 characters); empty where the image has none.
struct ExivDateTexts {
    static constexpr std::size_t kRoom = 32;
    char original[kRoom] = {};  // Exif.Photo.DateTimeOriginal
    char dateTime[kRoom] = {};  // Exif.Image.DateTime
};

struct ExivReader {
    // The date texts of the image in `bytes`; both empty where exiv2 finds no image or data it
    // cannot parse. Throws nothing. Callers hand it only bytes of the containers exiv2 serves
    // here, within a size cap (exivDate in camlink/ExivDates.h).
    ExivDateTexts (*dateTexts)(std::span<const std::uint8_t> bytes);
};

// Where a date reader finds the reader; nullptr when there is none.
using ExivReaderSource = const ExivReader* (*)();

// The reader in this build itself (target camlink_exiv2: the plugin's content, the fuzz target
// and the benchmark).
const ExivReader* linkedExivReader();

// The name of the plugin's entry point, which answers linkedExivReader() of the plugin.
inline constexpr const char* kExivPluginEntry = "pinova_exiv2_reader";

}  // namespace camlink
