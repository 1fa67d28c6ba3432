#pragma once
// The EXIF date of still images whose EXIF data sits in a container of their own (HEIF, AVIF
// and CR3 boxes, PNG and WebP chunks, ORF, RW2 and RAF headers), read with exiv2 through its
// plugin (camlink/exiv2/ExivReader.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "camlink/CamTypes.h"
#include "camlink/exiv2/ExivReader.h"

namespace camlink {

// exiv2 is handed at most this many of the bytes at hand: an image's EXIF data lies in its
// first megabytes, and the parser never sees more than a bounded buffer.
inline constexpr std::size_t kExivByteCap = 32u << 20;

// The plugin pinova-exiv2.so in the program folder, loaded on the first call (never unloaded);
// nullptr when it cannot be loaded, which the missing-reader notice hears of once.
const ExivReader* pluginExivReader();

// Where pluginExivReader tells, once, why the plugin cannot be loaded (nowhere until set): the
// images it would read have no inner date then, so that the camera's date is used. Set it
// before the first date is read.
void setExivMissingNotice(void (*notice)(const std::string& why));

// DateTimeOriginal, else DateTime, of the image in the first kExivByteCap bytes of `bytes`.
// None where the reader finds no image, no date or data it cannot parse, and where there is no
// reader. Only bytes that begin as one of the containers above reach the reader, and only they
// load it: exiv2's readers of other forms (movies among them) can walk a damaged file for minutes.
std::optional<XifDateTime> exivDate(std::span<const std::uint8_t> bytes, ExivReaderSource reader = pluginExivReader);

}  // namespace camlink
