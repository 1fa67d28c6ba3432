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
        if (d[p] != 'R' || std::memcmp(d.data() + p, "RIFF", 4) != 0 || std::memcmp(d.data() + p + 8, "WAVE", 4) != 0)
            continue;
        std::uint64_t end = p + 8 + std::uint64_t(kLittleEndian.get32(d, p + 4));
        if (end == d.size() || end + 1 == d.size()) return p;
    }
    return std::nullopt;
}

MediaParts imageWithSound(MediaForm form, std::span<const std::uint8_t> d, std::size_t imageEnd) {
    if (auto wave = trailingWave(d, imageEnd)) return {form, d.first(*wave), d.subspan(*wave)};
    return {form, d, {}};
}

}  // namespace

MediaParts splitMedia(std::span<const std::uint8_t> d) {
    if (looksLikeJpeg(d)) {
        auto end = jpegEnd(d);
        return end ? imageWithSound(MediaForm::Jpeg, d, *end) : MediaParts{};
    }
    if (isTiff(d)) return imageWithSound(MediaForm::Tiff, d, 8);
    switch (riffForm(d)) {
    case RiffForm::Wave: return {MediaForm::Wave, {}, d};
    case RiffForm::Avi: return {MediaForm::Avi, d, {}};
    case RiffForm::None: break;
    }
    return {};
}

std::optional<XifDateTime> mediaDate(std::span<const std::uint8_t> d) {
    MediaParts parts = splitMedia(d);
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
