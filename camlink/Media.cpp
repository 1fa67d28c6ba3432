/*
 * Finds where a media file's image ends and an attached sound begins, and reads or sets the file's
 * date on that basis. mediaLayout yields the offsets, partsOf turns them into views, and mediaDate
 * and setMediaDate work on those parts. For memory blocks, blockLayout keeps the layout with the
 * block so that later calls can skip the search, and blockDate first tries to answer from the
 * block's head. jpegLayoutFromEnds derives a layout from just the two ends of a JPEG. The parts
 * own nothing: the bytes must outlive them.
 */
#include "camlink/Media.h"

#include <cstring>

#include "camlink/ByteOrder.h"
#include "camlink/Dates.h"
#include "camlink/ExivDates.h"
#include "camlink/Formats.h"
#include "camlink/IsoBoxes.h"
#include "camlink/Jpeg.h"
#include "camlink/Riff.h"
#include "camlink/Tiff.h"

namespace camlink {
namespace {

// The start of a RIFF WAVE at or after `from` that ends exactly where the data ends.
std::optional<std::size_t> trailingWave(std::span<const std::uint8_t> d, std::size_t from) {
    for (std::size_t p = from; p + 12 <= d.size(); ++p) {
        // This length ends the search at the last place where a 12-byte RIFF header still fits, so
        // the comparisons below stay within the data.
        const void* found = std::memchr(d.data() + p, 'R', d.size() - 11 - p);
        if (!found) break;
        p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - d.data());
        if (std::memcmp(d.data() + p, "RIFF", 4) != 0 || std::memcmp(d.data() + p + 8, "WAVE", 4) != 0) continue;
        // The size field counts what follows the first 8 bytes: RIFF at 1000 with a size of 36
        // ends at 1044. Data of 1044 or 1045 bytes is then accepted, the extra byte being room for
        // padding; a RIFF that ends elsewhere is passed over.
        std::uint64_t end = p + 8 + std::uint64_t(kLittleEndian.get32(d, p + 4));
        if (end == d.size() || end + 1 == d.size()) return p;
    }
    return std::nullopt;
}

MediaLayout imageWithSound(MediaForm form, std::span<const std::uint8_t> d, std::size_t imageEnd) {
    return {form, d.size(), trailingWave(d, imageEnd).value_or(d.size())};
}

}  // namespace

std::optional<XifDateTime> keptDate(std::span<const std::uint8_t> d) {
    switch (contentFormOf(d)) {
    case ContentForm::Tiff:  // DNG and the TIFF-based raws: our TIFF reader serves
        // mediaLayout gives such content the form Tiff, not Kept, so blocks come here through
        // memKeptAsIs.
        if (auto tags = readTiffTags(d)) return tags->date();
        return std::nullopt;
    case ContentForm::IsoMovie: return readIsoMovieDate(d);
    case ContentForm::MpegTs: return std::nullopt;  // their dates lie in the camera's own index files
    default: return exivDate(d);
    }
}

MediaLayout mediaLayout(std::span<const std::uint8_t> d) {
    if (isKeptAsIs(contentFormOf(d))) return {MediaForm::Kept, d.size(), d.size()};
    if (looksLikeJpeg(d)) {
        auto end = jpegEnd(d);
        // Without the image's end there is no telling where a sound could start, so the form is
        // Unknown and partsOf gives empty parts.
        return end ? imageWithSound(MediaForm::Jpeg, d, *end) : MediaLayout{MediaForm::Unknown, d.size(), d.size()};
    }
    // No end of the image is worked out for a TIFF; the search for a sound starts right after the
    // 8-byte header.
    if (isTiff(d)) return imageWithSound(MediaForm::Tiff, d, 8);
    switch (riffForm(d)) {
    // Offset 0 makes the whole file the sound part and leaves the image empty; an AVI is the
    // reverse.
    case RiffForm::Wave: return {MediaForm::Wave, d.size(), 0};
    case RiffForm::Avi: return {MediaForm::Avi, d.size(), d.size()};
    case RiffForm::None: break;
    }
    return {MediaForm::Unknown, d.size(), d.size()};
}

MediaParts partsOf(std::span<const std::uint8_t> d, const MediaLayout& layout) {
    if (layout.form == MediaForm::Unknown) return {};
    return {layout.form, d.first(layout.soundAt), d.subspan(layout.soundAt)};
}

MediaParts splitMedia(std::span<const std::uint8_t> d) { return partsOf(d, mediaLayout(d)); }

MediaLayout blockLayout(MemHandle block, std::size_t size) {
    if (memKeptAsIs(block)) return {MediaForm::Kept, size, size};
    // A kept layout holds only for the size it was worked out for, since its offsets depend on
    // where the data ends.
    if (const MediaLayout* known = memLayout(block); known && known->size == size) return *known;
    const MediaLayout layout = mediaLayout(memView(block).first(size));
    memKeepLayout(block, layout);
    return layout;
}

MediaParts splitBlock(MemHandle block, std::size_t size) {
    const MediaLayout layout = blockLayout(block, size);
    return partsOf(memView(block).first(size), layout);
}

std::optional<MediaLayout> jpegLayoutFromEnds(std::span<const std::uint8_t> head, std::span<const std::uint8_t> tail,
                                              std::size_t size) {
    // The two ends must not overlap, and the head must hold all segments before the image data;
    // otherwise the caller gets no answer.
    if (tail.size() < 2 || head.size() + tail.size() > size || !jpegHeaderWithin(head)) return std::nullopt;
    const std::size_t tailAt = size - tail.size();
    const auto endMarkerBefore = [&](std::size_t p) { return p >= 2 && tail[p - 2] == 0xFF && tail[p - 1] == 0xD9; };
    // The sound part: the last RIFF WAVE of the tail that reaches the end.
    for (std::size_t room = tail.size() >= 12 ? tail.size() - 11 : 0; room > 0;) {
        // Searches backwards; setting room to the place found leaves that R out of the next round.
        // With size 5000 and a tail of 1000 bytes, RIFF at 300 with a size of 692 ends at 5000, so
        // the sound starts at 4300.
        const void* found = ::memrchr(tail.data(), 'R', room);
        if (!found) break;
        const auto p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - tail.data());
        room = p;
        if (std::memcmp(tail.data() + p, "RIFF", 4) != 0 || std::memcmp(tail.data() + p + 8, "WAVE", 4) != 0) continue;
        const std::uint64_t end = tailAt + p + 8 + std::uint64_t(kLittleEndian.get32(tail, p + 4));
        if (end != size && end + 1 != size) continue;
        // The image must end directly before the sound. Bytes in between, which mediaLayout would
        // accept, cannot be judged from the ends alone.
        if (!endMarkerBefore(p)) return std::nullopt;
        return MediaLayout{MediaForm::Jpeg, size, tailAt + p};
    }
    if (endMarkerBefore(tail.size())) return MediaLayout{MediaForm::Jpeg, size, size};
    return std::nullopt;
}

std::optional<XifDateTime> mediaDate(const MediaParts& parts) {
    std::optional<XifDateTime> date;
    if (parts.form == MediaForm::Jpeg) {
        if (auto tags = readJpegTags(parts.image)) date = tags->date();
    } else if (parts.form == MediaForm::Tiff) {
        if (auto tags = readTiffTags(parts.image)) date = tags->date();
    } else if (parts.form == MediaForm::Avi) {
        date = readRiffDate(parts.image);
    } else if (parts.form == MediaForm::Kept) {
        date = keptDate(parts.image);
    }
    // The image's own date wins; the sound is asked only when that gives none. A WAVE file, whose
    // image part is empty, gets its date here.
    if (!date && !parts.sound.empty()) date = readRiffDate(parts.sound);
    return date;
}

std::optional<XifDateTime> mediaDate(std::span<const std::uint8_t> d) { return mediaDate(splitMedia(d)); }

std::optional<XifDateTime> blockDate(MemHandle block, std::size_t size) {
    const std::span<const std::uint8_t> head = memHead(block);
    if (head.size() < size) {  // waiting for its bytes
        const MediaLayout layout = blockLayout(block, size);
        if (layout.form == MediaForm::Jpeg && jpegHeaderWithin(head)) {
            if (auto tags = readJpegTags(head); tags && tags->date()) return tags->date();
            // The head already held all the tags, so reading the remaining bytes could not turn up
            // a date. With a sound part, the full path below goes on to ask it.
            if (layout.soundAt == size) return std::nullopt;  // no sound part to ask instead
        }
    }
    return mediaDate(splitBlock(block, size));
}

bool setMediaDate(std::vector<std::uint8_t>& data, const XifDateTime& date) {
    MediaParts parts = splitMedia(data);
    if (parts.form == MediaForm::Wave || parts.form == MediaForm::Avi) return writeRiffDate(data, date);
    if (parts.form == MediaForm::Unknown || parts.form == MediaForm::Kept) return false;
    // The tag writers change a vector in place and may lengthen it, so they work on a copy of the
    // image alone; `data` stays as it was if they fail.
    std::vector<std::uint8_t> image(parts.image.begin(), parts.image.end());
    const std::vector<TextTag> tags = {{true, tag::DateTimeOriginal, dateText(date)}};
    bool written = parts.form == MediaForm::Jpeg ? writeJpegTags(image, tags) : writeTiffTags(image, tags);
    if (!written) return false;
    // The sound goes back to the very end, where trailingWave expects it. It is still a view into
    // `data`, so this must come before the move.
    image.insert(image.end(), parts.sound.begin(), parts.sound.end());
    data = std::move(image);
    return true;
}

}  // namespace camlink
