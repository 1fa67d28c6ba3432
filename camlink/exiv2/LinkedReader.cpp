#include <exiv2/exiv2.hpp>

#include <mutex>
#include <string>

#include "camlink/exiv2/ExivReader.h"

namespace camlink {
namespace {

void setUpOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);  // damaged data is an answer here, not a warning
        Exiv2::enableBMFF(true);
    });
}

void copyText(const Exiv2::ExifData& exif, const char* key, char (&out)[ExivDateTexts::kRoom]) {
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end()) return;
    found->toString().copy(out, sizeof out - 1);  // the rest of `out` stays zero
}

ExivDateTexts dateTexts(std::span<const std::uint8_t> bytes) {
    setUpOnce();
    try {
        auto image = Exiv2::ImageFactory::open(bytes.data(), static_cast<long>(bytes.size()));
        if (!image.get()) return {};
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        ExivDateTexts texts;
        copyText(exif, "Exif.Photo.DateTimeOriginal", texts.original);
        copyText(exif, "Exif.Image.DateTime", texts.dateTime);
        return texts;
    } catch (...) {  // exiv2 reports data it cannot parse by exceptions; they stay here
        return {};
    }
}

}  // namespace

const ExivReader* linkedExivReader() {
    static const ExivReader reader{dateTexts};
    return &reader;
}

}  // namespace camlink
