#pragma once
// What the camera's data is: a JPEG or TIFF image, either of them followed by a sound part
// (a RIFF WAVE appended after the image), a WAVE sound or an AVI movie, or a still image or
// movie of another form that is kept as it is; and its inner date.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "camlink/CamTypes.h"

namespace camlink {

// Kept: a still image or movie of a form other than the first four (camlink/Formats.h), or a
// block the camera link marked so (a raw with a TIFF structure, memKeepAsIs): never written to.
enum class MediaForm { Unknown, Jpeg, Tiff, Wave, Avi, Kept };

struct MediaParts {
    MediaForm form = MediaForm::Unknown;
    std::span<const std::uint8_t> image;  // the JPEG or TIFF image, the AVI movie, or all of a kept file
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
// The layout alone: the kept one where there is one, so that a block still waiting for its
// bytes is not filled.
MediaLayout blockLayout(MemHandle block, std::size_t size);

// The layout of a JPEG of `size` bytes told by its ends alone: `head`, its first bytes, must
// hold its header; `tail`, its last bytes, must end with the end marker, or with a RIFF WAVE
// that starts right after an end marker and reaches the end (then the sound part). None when
// the ends do not tell, and the whole data has to be looked at. Unlike mediaLayout, the image
// data between the ends is not walked for its markers.
std::optional<MediaLayout> jpegLayoutFromEnds(std::span<const std::uint8_t> head, std::span<const std::uint8_t> tail,
                                              std::size_t size);

// The inner date: the image's EXIF date, else the date of a sound part or of the RIFF file.
std::optional<XifDateTime> mediaDate(const MediaParts& parts);
std::optional<XifDateTime> mediaDate(std::span<const std::uint8_t> data);
// The date of a kept file: the EXIF date of a still image, the creation time of a movie.
std::optional<XifDateTime> keptDate(std::span<const std::uint8_t> data);
// The inner date of the first `size` bytes of a block, from its head alone where that tells
// it (the EXIF date of a JPEG whose header the head holds), so that a waiting block is not
// filled for its date.
std::optional<XifDateTime> blockDate(MemHandle block, std::size_t size);

// Writes the inner date (DateTimeOriginal of an image, the RIFF date of a sound or movie);
// a sound part after an image stays as it is. False, with `data` unchanged, for data that
// is not ours, is kept as it is, or does not parse.
bool setMediaDate(std::vector<std::uint8_t>& data, const XifDateTime& date);

}  // namespace camlink
