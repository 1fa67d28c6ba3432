#pragma once
// Small hand-made JPEG, TIFF, WAVE, AVI and ISO movie files for the tests, and byte-wise file access.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/TestFiles.h"

namespace camlink::test {

using Bytes = std::vector<std::uint8_t>;

struct AsciiTag {
    std::uint16_t id;
    std::string text;
};

// A TIFF structure in either byte order: IFD0 with `ifd0` tags (and an Exif IFD pointer when
// `exif` is not empty), the Exif IFD, and an IFD1 whose thumbnail tags point at `thumbnail`;
// the IFDs after `imageBytes` of image data, as some writers lay them out.
Bytes tiffBlock(bool bigEndian, const std::vector<AsciiTag>& ifd0, const std::vector<AsciiTag>& exif,
                const Bytes& thumbnail = {}, std::size_t imageBytes = 0);
// A JPEG: start, optional APP0 (JFIF), an EXIF APP1 holding `tiff` when not empty, a scan with
// stuffed bytes and a restart marker, and the end marker.
Bytes jpeg(const Bytes& tiff = {}, bool jfif = false);
// A WAVE of a few samples, with a LIST/INFO ICRD of `date` when given.
Bytes wave(const std::optional<std::string>& date = std::nullopt);
// An AVI skeleton with an IDIT chunk of `date` in its header list when given.
Bytes avi(const std::optional<std::string>& date = std::nullopt);

// An ISO base media movie: a file-type box of `brand` ("isom", "qt  "; none for an old
// QuickTime movie), a movie box whose header (version 0 or 1) holds `created` as seconds since
// 1904, and a media data box.
Bytes isoMovie(const char* brand, std::uint64_t created, int version = 0);
Bytes concat(const Bytes& a, const Bytes& b);
// `head`, then zeros up to `size` bytes: the start of a file that its first bytes tell.
Bytes withHead(std::string_view head, std::size_t size = 64);

// platform::testing's text files, as bytes.
void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

}  // namespace camlink::test
