/*
 * Decides from names, media parts and dates what a camera offers and how it is presented. The
 * functions keep no state; what a connection remembers lives in its OverlapFilter, whose test and
 * the newest-date search both order dates by dateNumber.
 */
#include "camlink/CameraOffer.h"

#include "camlink/Dates.h"
#include "camlink/TextBuffer.h"
#include "platform/text/Ascii.h"

namespace camlink {

using platform::ascii::equalsNoCase;

NameKind kindOfName(std::string_view fileName) {
    std::size_t dot = fileName.rfind('.');
    // A leading dot starts a hidden name, not an extension.
    std::string_view extension = dot == std::string_view::npos || dot == 0 ? "" : fileName.substr(dot);
    // Only the text from the last dot counts, so "A.JPG.TXT" is Other.
    if (equalsNoCase(extension, ".JPG") || equalsNoCase(extension, ".JPEG")) return {FileKind::JpegImage, false};
    if (equalsNoCase(extension, ".TIF") || equalsNoCase(extension, ".TIFF")) return {FileKind::TiffImage, false};
    if (equalsNoCase(extension, ".WAV")) return {FileKind::Sound, true};
    if (equalsNoCase(extension, ".AVI") || equalsNoCase(extension, ".MOV")) return {FileKind::Movie, true};
    return {FileKind::Other, false};
}

FileKind contentKind(FileKind nameKind, const MediaParts& parts) {
    if (nameKind != FileKind::JpegImage && nameKind != FileKind::TiffImage) return nameKind;
    if (parts.sound.empty() || parts.image.empty()) return nameKind;
    // The form found in the bytes decides here, not the name: a .TIF file that holds a JPEG with
    // sound becomes JpegWithSound.
    if (parts.form == MediaForm::Jpeg) return FileKind::JpegWithSound;
    if (parts.form == MediaForm::Tiff) return FileKind::TiffWithSound;
    return nameKind;
}

std::string cameraName(const std::string& fileName) {
    constexpr std::size_t kMax = kCameraNameSize - 1;
    if (fileName.size() <= kMax) return fileName;
    std::size_t dot = fileName.rfind('.');
    // With 15 bytes of room, an extension of up to 7 bytes, dot included, is kept; a longer one is
    // cut like any other text.
    if (dot == std::string::npos || dot == 0 || fileName.size() - dot > kMax / 2)
        return std::string(cutText(fileName, kMax));
    std::string extension = fileName.substr(dot);
    // "HOLIDAY_PICTURE.JPG" has 19 bytes; ".JPG" takes 4 of the 15, leaving 11 for the base:
    // "HOLIDAY_PIC.JPG".
    return std::string(cutText(fileName.substr(0, dot), kMax - extension.size())) + extension;
}

bool isDcimName(std::string_view name) { return equalsNoCase(name, "DCIM"); }

std::optional<std::vector<std::string>> cameraPathParts(const std::string& cameraPath) {
    std::vector<std::string> parts;
    std::string part;
    // The loop runs one step past the end so that the last component is closed by the same code as
    // the others. Empty components are dropped: "/IROM//SYSTEM" gives two parts.
    for (std::size_t i = 0; i <= cameraPath.size(); ++i) {
        if (i < cameraPath.size() && cameraPath[i] != '/' && cameraPath[i] != '\\') {
            part += cameraPath[i];
            continue;
        }
        if (part == "." || part == "..") return std::nullopt;
        if (!part.empty()) parts.push_back(part);
        part.clear();
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

// A date equal to the comparing date is refused too.
bool OverlapFilter::refuses(const XifDateTime& date) const {
    return mode != 0 && dateNumber(date) <= dateNumber(comparing);
}

// Starts from the zero date, which is also the answer when there are no files.
ComparingDate newestDate(std::size_t count, const std::function<XifDateTime(std::size_t index)>& dateOf) {
    ComparingDate newest{};
    for (std::size_t i = 0; i < count; ++i)
        if (XifDateTime d = dateOf(i); dateNumber(d) > dateNumber(newest)) newest = toComparingDate(d);
    return newest;
}

}  // namespace camlink
