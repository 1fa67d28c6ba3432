#pragma once
// The creation time of ISO base media and QuickTime movies (MP4, MOV, M4V, 3GP): the movie
// header box "mvhd" inside "moov", seconds since 1904-01-01 in UTC.
#include <cstdint>
#include <optional>
#include <span>

#include "camlink/CamTypes.h"
#include "camlink/ReadAt.h"

namespace camlink {

// The movie header's creation time in local time, as cameras write their EXIF dates. `read`
// is asked only for box headers and the movie header itself, and for at most a bounded number
// of boxes, so that neither a long movie nor a damaged one is read whole. None without a
// movie header or with a zero time.
std::optional<XifDateTime> readIsoMovieDate(std::uint64_t size, const ReadAt& read);
std::optional<XifDateTime> readIsoMovieDate(std::span<const std::uint8_t> data);

}  // namespace camlink
