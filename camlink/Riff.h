#pragma once
// The inner date of RIFF files (WAVE sounds, AVI movies): an ICRD entry of a LIST/INFO chunk
// or an AVI IDIT chunk holding "YYYY:MM:DD HH:MM:SS".
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "camlink/CamTypes.h"
#include "camlink/ReadAt.h"
#include "camlink/WalkBudget.h"

namespace camlink {

enum class RiffForm { None, Wave, Avi };

// The form of a RIFF header (the first 12 bytes are enough).
RiffForm riffForm(std::span<const std::uint8_t> data);

// The reads the date reader and writer make at most, and the bytes they read: a real WAVE or AVI
// needs a few dozen.
inline constexpr WalkLimits kRiffWalk{1024, 64 * 1024};

// The date of a RIFF file of `size` bytes read through `read`, which is asked only for chunk
// headers and small chunks, so that a long movie is not read whole. None without a date, and
// none found after a chunk that is empty or runs past its list, or beyond the budget.
std::optional<XifDateTime> readRiffDate(std::uint64_t size, const ReadAt& read);
std::optional<XifDateTime> readRiffDate(std::span<const std::uint8_t> data);

// Writes the date into the chunk the reader takes it from, else into a date chunk too
// malformed to read, else into a new LIST/INFO chunk at the end of the RIFF form (sizes fixed
// up). False, with `data` unchanged, when it is not a WAVE or AVI file whose chunks parse
// within the budget: a date written after the walk's end could not be read back.
bool writeRiffDate(std::vector<std::uint8_t>& data, const XifDateTime& date);
// Whether writeRiffDate would write into the file of `size` bytes read through `read`, found
// from its chunk headers, so that a long movie is read whole only when it will be written.
bool riffDateWritable(std::uint64_t size, const ReadAt& read);

// What writeRiffDate changes, found by reading only the chunk headers through `read`: the
// bytes that go at `at`, either over what is there or, `inserted`, pushed in before it with
// the form's size field (at offset 4) set to `formSize`. None where writeRiffDate fails.
struct RiffDateChange {
    std::uint64_t at = 0;
    std::vector<std::uint8_t> bytes;
    bool inserted = false;
    std::uint32_t formSize = 0;
};
std::optional<RiffDateChange> riffDateChange(std::uint64_t size, const ReadAt& read, const XifDateTime& date);

}  // namespace camlink
