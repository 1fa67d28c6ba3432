#include "camlink/Jpeg.h"

#include <algorithm>
#include <cstring>

namespace camlink {
namespace {

constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kApp0 = 0xE0, kApp1 = 0xE1;
constexpr char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::size_t kSegmentHeader = 4;  // marker and length

bool restart(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }
bool standalone(std::uint8_t marker) { return restart(marker) || marker == 0x01; }

struct Header {
    std::size_t exifAt = 0;      // marker of the APP1 EXIF segment, 0 when there is none
    std::size_t exifLength = 0;  // the segment's length field (payload + 2)
    std::size_t insertAt = 2;    // where a new APP1 segment goes
    std::size_t scanAt = 0;      // the first byte after the start-of-scan segment
};

std::size_t be16(std::span<const std::uint8_t> d, std::size_t at) { return std::size_t(d[at]) << 8 | d[at + 1]; }

// Walks the segments from `pos` (at a marker's 0xFF) up to the next start of scan, each marker a
// step of the budget; a segment's length skips it.
std::optional<Header> walkSegments(std::span<const std::uint8_t> d, std::size_t pos, Header header,
                                   WalkBudget& budget) {
    bool first = pos == 2;
    while (pos < d.size()) {
        if (d[pos] != 0xFF || !budget.take(kSegmentHeader)) return std::nullopt;
        while (pos < d.size() && d[pos] == 0xFF) ++pos;
        if (pos >= d.size()) return std::nullopt;
        std::uint8_t marker = d[pos];
        if (standalone(marker)) { ++pos; continue; }
        if (marker == kEoi || marker == kSoi || pos + 3 > d.size()) return std::nullopt;
        std::size_t length = be16(d, pos + 1);
        std::size_t end = pos + 1 + length;
        if (length < 2 || end > d.size()) return std::nullopt;
        std::size_t payload = pos + 3;
        if (marker == kApp1 && header.exifAt == 0 && length >= 2 + sizeof kExifHeader &&
            std::memcmp(d.data() + payload, kExifHeader, sizeof kExifHeader) == 0) {
            header.exifAt = pos - 1;
            header.exifLength = length;
        }
        if (first && marker == kApp0) header.insertAt = end;
        first = false;
        if (marker == kSos) {
            header.scanAt = end;
            return header;
        }
        pos = end;
    }
    return std::nullopt;
}

std::optional<Header> readHeader(std::span<const std::uint8_t> d, WalkBudget& budget) {
    if (!looksLikeJpeg(d)) return std::nullopt;
    return walkSegments(d, 2, Header{}, budget);
}

std::optional<Header> readHeader(std::span<const std::uint8_t> d) {
    WalkBudget budget(kJpegWalk);
    return readHeader(d, budget);
}

// The first marker in entropy-coded data from `pos` on. There 0xFF is followed by 0 (a stuffed
// byte), a restart marker, more fill bytes, or the next marker. Whole images run to megabytes
// of such data, so memchr finds each 0xFF. None when the data ends first.
std::optional<std::size_t> nextMarker(std::span<const std::uint8_t> d, std::size_t pos) {
    while (pos + 1 < d.size()) {
        // The last byte cannot start a marker: the marker's code would lie beyond the data.
        const void* found = std::memchr(d.data() + pos, 0xFF, d.size() - 1 - pos);
        if (!found) return std::nullopt;
        pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - d.data());
        const std::uint8_t next = d[pos + 1];
        if (next == 0xFF) {
            ++pos;  // a fill byte; the next 0xFF may start the marker
        } else if (next == 0 || restart(next)) {
            pos += 2;
        } else {
            return pos;
        }
    }
    return std::nullopt;
}

std::span<const std::uint8_t> exifTiff(std::span<const std::uint8_t> d, const Header& h) {
    std::size_t start = h.exifAt + 4 + sizeof kExifHeader;
    return d.subspan(start, h.exifLength - 2 - sizeof kExifHeader);
}

}  // namespace

bool looksLikeJpeg(std::span<const std::uint8_t> d) { return d.size() >= 4 && d[0] == 0xFF && d[1] == kSoi; }

std::optional<std::size_t> jpegEnd(std::span<const std::uint8_t> d) {
    WalkBudget budget(kJpegWalk);
    auto header = readHeader(d, budget);
    while (header) {
        auto marker = nextMarker(d, header->scanAt);
        if (!marker) return std::nullopt;
        if (d[*marker + 1] == kEoi) return *marker + 2;
        header = walkSegments(d, *marker, *header, budget);  // more tables and scans (progressive images)
    }
    return std::nullopt;
}

bool jpegHeaderWithin(std::span<const std::uint8_t> start) { return readHeader(start).has_value(); }

std::optional<ImageTags> readJpegTags(std::span<const std::uint8_t> d) {
    auto header = readHeader(d);
    if (!header) return std::nullopt;
    if (header->exifAt == 0) return ImageTags{};
    return readTiffTags(exifTiff(d, *header)).value_or(ImageTags{});
}

bool writeJpegTags(std::vector<std::uint8_t>& data, const std::vector<TextTag>& tags) {
    auto header = readHeader(data);
    if (!header) return false;
    std::vector<std::uint8_t> tiff;
    if (header->exifAt) {
        auto old = exifTiff(data, *header);
        tiff.assign(old.begin(), old.end());
    }
    if (!writeTiffTags(tiff, tags)) return false;
    std::size_t length = 2 + sizeof kExifHeader + tiff.size();
    if (length > 0xFFFF) return false;

    std::vector<std::uint8_t> segment = {0xFF, kApp1, std::uint8_t(length >> 8), std::uint8_t(length)};
    segment.insert(segment.end(), kExifHeader, kExifHeader + sizeof kExifHeader);
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    auto at = data.begin() + static_cast<std::ptrdiff_t>(header->exifAt ? header->exifAt : header->insertAt);
    if (header->exifAt) at = data.erase(at, at + static_cast<std::ptrdiff_t>(header->exifLength + 2));
    data.insert(at, segment.begin(), segment.end());
    return true;
}

}  // namespace camlink
