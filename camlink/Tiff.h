#pragma once
// The TIFF structure that holds EXIF tags, in a TIFF file or inside a JPEG's APP1 segment:
// reading the date, maker and model tags, and writing text tags without moving any byte
// that other tags point at.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "camlink/CamTypes.h"
#include "camlink/ReadAt.h"
#include "camlink/WalkBudget.h"

namespace camlink {

struct ImageTags {
    std::optional<XifDateTime> original;  // DateTimeOriginal of the Exif IFD
    std::optional<XifDateTime> dateTime;  // DateTime of IFD0
    std::string make;
    std::string model;
    std::optional<XifDateTime> date() const { return original ? original : dateTime; }
};

namespace tag {
inline constexpr std::uint16_t Make = 0x010F;
inline constexpr std::uint16_t Model = 0x0110;
inline constexpr std::uint16_t DateTime = 0x0132;
inline constexpr std::uint16_t ExifIfd = 0x8769;
inline constexpr std::uint16_t DateTimeOriginal = 0x9003;
}  // namespace tag

// A text tag to write: in IFD0 (Make, Model, DateTime) or in the Exif IFD (DateTimeOriginal).
struct TextTag {
    bool inExifIfd = false;
    std::uint16_t id = 0;
    std::string text;
};

// The IFDs and texts one reading looks at, at most, and the bytes of the IFDs: IFD0, the Exif
// IFD and four texts, in IFDs of up to a few thousand entries.
inline constexpr WalkLimits kTiffWalk{16, 64 * 1024};

// True for a TIFF header whose first IFD lies inside the data.
bool isTiff(std::span<const std::uint8_t> tiff);
// The tags of a TIFF structure; none when it does not parse.
std::optional<ImageTags> readTiffTags(std::span<const std::uint8_t> tiff);
// The same of a TIFF file of `size` bytes, whose header, IFDs and texts alone are read through
// `read`, wherever they lie (a TIFF may keep its IFDs after megabytes of image data).
std::optional<ImageTags> readTiffTags(std::uint64_t size, const ReadAt& read);
// Writes the tags: a tag already there with room for the text is overwritten in place (the
// rest of its room zeroed); otherwise a new copy of its IFD with the tag is appended and the
// pointer to the IFD is changed, so that every offset into the old data stays valid. An
// empty `tiff` gets a new little-endian structure. False, with `tiff` unchanged, when it
// does not parse.
bool writeTiffTags(std::vector<std::uint8_t>& tiff, const std::vector<TextTag>& tags);

}  // namespace camlink
