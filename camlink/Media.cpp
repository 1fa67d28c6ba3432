#include "camlink/Media.h"

#include <cstring>

#include "camlink/ByteOrder.h"
#include "camlink/Dates.h"
#include "camlink/Jpeg.h"
#include "camlink/Riff.h"
#include "camlink/Tiff.h"

namespace camlink {
namespace {

// The start of a RIFF WAVE at or after `from` that ends exactly where the data ends.
std::optional<std::size_t> trailingWave(std::span<const std::uint8_t> d, std::size_t from) {
    for (std::size_t p = from; p + 12 <= d.size(); ++p) {
        const void* found = std::memchr(d.data() + p, 'R', d.size() - 11 - p);
        if (!found) break;
        p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - d.data());
        if (std::memcmp(d.data() + p, "RIFF", 4) != 0 || std::memcmp(d.data() + p + 8, "WAVE", 4) != 0) continue;
        std::uint64_t end = p + 8 + std::uint64_t(kLittleEndian.get32(d, p + 4));
        if (end == d.size() || end + 1 == d.size()) return p;
    }
    return std::nullopt;
}

MediaLayout imageWithSound(MediaForm form, std::span<const std::uint8_t> d, std::size_t imageEnd) {
    return {form, d.size(), trailingWave(d, imageEnd).value_or(d.size())};
}

}  // namespace

MediaLayout mediaLayout(std::span<const std::uint8_t> d) {
    if (looksLikeJpeg(d)) {
        auto end = jpegEnd(d);
        return end ? imageWithSound(MediaForm::Jpeg, d, *end) : MediaLayout{MediaForm::Unknown, d.size(), d.size()};
    }
    if (isTiff(d)) return imageWithSound(MediaForm::Tiff, d, 8);
    switch (riffForm(d)) {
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

MediaParts splitBlock(MemHandle block, std::size_t size) {
    const std::span<const std::uint8_t> bytes = memView(block).first(size);
    if (const MediaLayout* known = memLayout(block); known && known->size == size) return partsOf(bytes, *known);
    const MediaLayout layout = mediaLayout(bytes);
    memKeepLayout(block, layout);
    return partsOf(bytes, layout);
}

std::optional<XifDateTime> mediaDate(const MediaParts& parts) {
    std::optional<XifDateTime> date;
    if (parts.form == MediaForm::Jpeg) {
        if (auto tags = readJpegTags(parts.image)) date = tags->date();
    } else if (parts.form == MediaForm::Tiff) {
        if (auto tags = readTiffTags(parts.image)) date = tags->date();
    } else if (parts.form == MediaForm::Avi) {
        date = readRiffDate(parts.image);
    }
    if (!date && !parts.sound.empty()) date = readRiffDate(parts.sound);
    return date;
}

std::optional<XifDateTime> mediaDate(std::span<const std::uint8_t> d) { return mediaDate(splitMedia(d)); }

bool setMediaDate(std::vector<std::uint8_t>& data, const XifDateTime& date) {
    MediaParts parts = splitMedia(data);
    if (parts.form == MediaForm::Wave || parts.form == MediaForm::Avi) return writeRiffDate(data, date);
    if (parts.form == MediaForm::Unknown) return false;
    std::vector<std::uint8_t> image(parts.image.begin(), parts.image.end());
    const std::vector<TextTag> tags = {{true, tag::DateTimeOriginal, dateText(date)}};
    bool written = parts.form == MediaForm::Jpeg ? writeJpegTags(image, tags) : writeTiffTags(image, tags);
    if (!written) return false;
    image.insert(image.end(), parts.sound.begin(), parts.sound.end());
    data = std::move(image);
    return true;
}

}  // namespace camlink
