/*
 * Finds a still image's date by checking the form of its bytes first and asking the plugin's
 * reader only for the forms listed here.
 */
#include "camlink/ExivDates.h"

#include "camlink/Dates.h"
#include "camlink/Formats.h"

namespace camlink {
namespace {

bool askedOfExiv(ContentForm form) {
    return form == ContentForm::RawImage || form == ContentForm::IsoImage || form == ContentForm::Png ||
           form == ContentForm::WebP;
}

}  // namespace

std::optional<XifDateTime> exivDate(std::span<const std::uint8_t> bytes, ExivReaderSource reader) {
    if (bytes.size() > kExivByteCap) bytes = bytes.first(kExivByteCap);
    if (!askedOfExiv(contentFormOf(bytes))) return std::nullopt;
    const ExivReader* found = reader();
    if (!found) return std::nullopt;
    const ExivDateTexts texts = found->dateTexts(bytes);
    // A missing or impossible original date, such as one of all zeros, falls through to the other
    // text.
    if (auto original = parseDateText(texts.original)) return original;
    return parseDateText(texts.dateTime);
}

}  // namespace camlink
