#pragma once
// What the camera's data is: a JPEG or TIFF image, either of them followed by a sound part
// (a RIFF WAVE appended after the image), a WAVE sound or an AVI movie; and its inner date.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "camlink/CamTypes.h"

namespace camlink {

enum class MediaForm { Unknown, Jpeg, Tiff, Wave, Avi };

struct MediaParts {
    MediaForm form = MediaForm::Unknown;
    std::span<const std::uint8_t> image;  // the JPEG or TIFF image, or the AVI movie
    std::span<const std::uint8_t> sound;  // the WAVE, alone or after the image
};

// Where the parts lie in data of `size` bytes: the sound from `soundAt` to the end, the image
// (of any form but a WAVE alone) before it. Unknown data has neither.
struct MediaLayout {
    MediaForm form = MediaForm::Unknown;
    std::size_t size = 0;
    std::size_t soundAt = 0;
};

// Finds the parts. A JPEG must be whole (up to its end marker); a sound part counts only
// when it is a RIFF WAVE that reaches exactly to the end of the data.
MediaLayout mediaLayout(std::span<const std::uint8_t> data);
// The parts of data whose layout is known.
MediaParts partsOf(std::span<const std::uint8_t> data, const MediaLayout& layout);
MediaParts splitMedia(std::span<const std::uint8_t> data);
// The parts of the first `size` bytes of a block (at most its size); the layout is found
// once and kept with the block for the next operation on the same bytes.
MediaParts splitBlock(MemHandle block, std::size_t size);

// The inner date: the image's EXIF date, else the date of a sound part or of the RIFF file.
std::optional<XifDateTime> mediaDate(const MediaParts& parts);
std::optional<XifDateTime> mediaDate(std::span<const std::uint8_t> data);

// Writes the inner date (DateTimeOriginal of an image, the RIFF date of a sound or movie);
// a sound part after an image stays as it is. False, with `data` unchanged, for data that
// is not ours or does not parse.
bool setMediaDate(std::vector<std::uint8_t>& data, const XifDateTime& date);

}  // namespace camlink
