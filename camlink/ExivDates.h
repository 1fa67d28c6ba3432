#pragma once
// The EXIF date of still images whose EXIF data sits in a container of their own (HEIF, AVIF
// and CR3 boxes, PNG and WebP chunks, ORF, RW2 and RAF headers), read with exiv2.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "camlink/CamTypes.h"

namespace camlink {

// exiv2 is handed at most this many of the bytes at hand: an image's EXIF data lies in its
// first megabytes, and the parser never sees more than a bounded buffer.
inline constexpr std::size_t kExivByteCap = 32u << 20;

// DateTimeOriginal, else DateTime, of the image in the first kExivByteCap bytes of `bytes`.
// None where exiv2 finds no image, no date or data it cannot parse. Only bytes that begin as
// one of the containers above reach exiv2: its readers of other forms (movies among them) can
// walk a damaged file for minutes.
std::optional<XifDateTime> exivDate(std::span<const std::uint8_t> bytes);

}  // namespace camlink
