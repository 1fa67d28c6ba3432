#pragma once
// The segment structure of a JPEG file: where it ends, where its EXIF block lies, and
// writing EXIF text tags into it.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "camlink/Tiff.h"
#include "camlink/WalkBudget.h"

namespace camlink {

// The markers and segment headers a walk of a JPEG looks at, at most: a real one has a few
// dozen, progressive images a few hundred. The entropy-coded data between them is searched for
// the next marker, never walked byte by byte.
inline constexpr WalkLimits kJpegWalk{4096, 4096 * 4};

// True when the data starts with a JPEG start-of-image marker.
bool looksLikeJpeg(std::span<const std::uint8_t> data);
// The offset just after the end-of-image marker; none when the data is not a whole JPEG or its
// markers exceed the budget.
std::optional<std::size_t> jpegEnd(std::span<const std::uint8_t> data);
// True when the segments before the image data lie whole in `start` (the first bytes of a
// JPEG) and parse, so that its tags can be read from there.
bool jpegHeaderWithin(std::span<const std::uint8_t> start);
// The EXIF tags of a JPEG (empty tags without an EXIF block). Needs only the segments before
// the image data, so the start of a file is enough. None when those segments do not parse.
std::optional<ImageTags> readJpegTags(std::span<const std::uint8_t> data);
// Writes the tags into the EXIF block, adding one after the start (and any JFIF segment)
// when there is none. False, with `data` unchanged, when the JPEG or its EXIF block does
// not parse or the block would outgrow its segment.
bool writeJpegTags(std::vector<std::uint8_t>& data, const std::vector<TextTag>& tags);

}  // namespace camlink
