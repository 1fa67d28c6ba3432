#include "camlink/ExivDates.h"

#include <exiv2/exiv2.hpp>

#include <mutex>
#include <string>

#include "camlink/Dates.h"
#include "camlink/Formats.h"

namespace camlink {
namespace {

void setUpOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);  // damaged data is an answer here, not a warning
        Exiv2::enableBMFF(true);
    });
}

std::optional<XifDateTime> dateOf(const Exiv2::ExifData& exif, const char* key) {
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end()) return std::nullopt;
    return parseDateText(found->toString());
}

bool askedOfExiv(ContentForm form) {
    return form == ContentForm::RawImage || form == ContentForm::IsoImage || form == ContentForm::Png ||
           form == ContentForm::WebP;
}

}  // namespace

std::optional<XifDateTime> exivDate(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kExivByteCap) bytes = bytes.first(kExivByteCap);
    if (!askedOfExiv(contentFormOf(bytes))) return std::nullopt;
    setUpOnce();
    try {
        auto image = Exiv2::ImageFactory::open(bytes.data(), static_cast<long>(bytes.size()));
        if (!image.get()) return std::nullopt;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        if (auto original = dateOf(exif, "Exif.Photo.DateTimeOriginal")) return original;
        return dateOf(exif, "Exif.Image.DateTime");
    } catch (...) {  // exiv2 reports data it cannot parse by exceptions; they stay here
        return std::nullopt;
    }
}

}  // namespace camlink
