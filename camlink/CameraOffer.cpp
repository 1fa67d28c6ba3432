/*
 * Turns file names, leading bytes and dates into the answers a camera gives: a file's kind, its
 * place in the offered list, its short name and whether a repeat is refused. Apart from
 * OverlapFilter, which reads the switch and date of its connection, the functions keep no state
 * and work only on their arguments. Order matters for sidecars: sidecarOwner looks backwards
 * through a list that offerOrder has already arranged.
 */
#include "camlink/CameraOffer.h"

#include <algorithm>
#include <map>

#include "camlink/Dates.h"
#include "camlink/Formats.h"
#include "camlink/TextBuffer.h"
#include "platform/text/Ascii.h"

namespace camlink {

using platform::ascii::equalsNoCase;

NameKind kindOfName(std::string_view fileName) {
    switch (namedFormOf(fileName)) {
    case NamedForm::Jpeg: return {FileKind::JpegImage, false, false, true};
    case NamedForm::Tiff: return {FileKind::TiffImage, false, false, true};
    case NamedForm::Wave: return {FileKind::Sound, true, false, true};
    case NamedForm::Avi: return {FileKind::Movie, true, false, true};
    case NamedForm::Still: return {FileKind::TiffImage, false, true, true};
    case NamedForm::Movie: return {FileKind::Movie, true, false, true};
    case NamedForm::Sidecar: return {FileKind::Other, false, false, true};
    case NamedForm::Unknown: break;
    }
    // An unknown extension gives the default record, Other with `known` false, which tells it
    // apart from a sidecar, also Other but known.
    return {};
}

NameKind kindOfContent(std::span<const std::uint8_t> head) {
    const ContentForm form = contentFormOf(head);
    switch (form) {
    case ContentForm::Jpeg: return {FileKind::JpegImage, false, false, true};
    case ContentForm::Wave: return {FileKind::Sound, true, false, true};
    case ContentForm::Unknown: return {};
    default: break;
    }
    // Every form not handled above ends here or in the still image below, so a new movie form must
    // also be known to isMovieForm or it is offered as a picture.
    if (isMovieForm(form)) return {FileKind::Movie, true, false, true};
    // A TIFF structure under a name other than .TIF is a raw, kept as it is like the others.
    return {FileKind::TiffImage, false, true, true};
}

namespace {

// The name without its extension (extensionOf).
std::string_view stemOf(std::string_view name) { return name.substr(0, name.size() - extensionOf(name).size()); }

}  // namespace

bool isSidecarName(std::string_view fileName) { return namedFormOf(fileName) == NamedForm::Sidecar; }

// Two passes over the byte order: the first groups names by upper-case stem, the second emits
// them. For A.JPG, A.XMP, a.CR3 the last file of stem A is a.CR3, so the result is 0, 2, 1.
std::vector<std::size_t> offerOrder(const std::vector<std::string>& names) {
    std::vector<std::size_t> byName(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) byName[i] = i;
    std::sort(byName.begin(), byName.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    // Per base name: its last file that is no sidecar, and its sidecars in byte order.
    struct Stem {
        std::optional<std::size_t> lastFile;
        std::vector<std::size_t> sidecars;
    };
    std::map<std::string, Stem> stems;
    for (std::size_t i : byName) {
        Stem& stem = stems[platform::ascii::upper(stemOf(names[i]))];
        // Names arrive in ascending order, so overwriting `lastFile` leaves the last one.
        if (isSidecarName(names[i])) stem.sidecars.push_back(i);
        else stem.lastFile = i;
    }
    std::vector<std::size_t> order;
    order.reserve(names.size());
    for (std::size_t i : byName) {
        const Stem& stem = stems[platform::ascii::upper(stemOf(names[i]))];
        if (isSidecarName(names[i])) {
            if (!stem.lastFile) order.push_back(i);  // without its picture: in byte order
            continue;
        }
        order.push_back(i);
        if (stem.lastFile == i) order.insert(order.end(), stem.sidecars.begin(), stem.sidecars.end());
    }
    return order;
}

std::optional<std::size_t> sidecarOwner(const std::vector<std::string>& names, std::size_t index) {
    if (index >= names.size() || !isSidecarName(names[index])) return std::nullopt;
    // Steps back over sidecars of the same stem to the file before them; a different stem ends the
    // search. At index 0 the loop never runs.
    for (std::size_t i = index; i-- > 0;) {
        if (!equalsNoCase(stemOf(names[i]), stemOf(names[index]))) return std::nullopt;
        if (!isSidecarName(names[i])) return i;
    }
    return std::nullopt;
}

FileKind contentKind(FileKind nameKind, const MediaLayout& layout) {
    if (nameKind != FileKind::JpegImage && nameKind != FileKind::TiffImage) return nameKind;
    // A sound offset of zero or at the very end means there is no sound part.
    if (layout.form == MediaForm::Unknown || layout.soundAt == layout.size || layout.soundAt == 0) return nameKind;
    if (layout.form == MediaForm::Jpeg) return FileKind::JpegWithSound;
    if (layout.form == MediaForm::Tiff) return FileKind::TiffWithSound;
    return nameKind;
}

std::string cameraName(const std::string& fileName) {
    constexpr std::size_t kMax = kCameraNameSize - 1;
    if (fileName.size() <= kMax) return fileName;
    std::size_t dot = fileName.rfind('.');
    // An extension over 7 bytes, dot included, is not preserved: the whole name is simply cut.
    // Otherwise HOLIDAY_PICTURE_01.JPEG keeps .JPEG and at most 10 bytes of its base.
    if (dot == std::string::npos || dot == 0 || fileName.size() - dot > kMax / 2)
        return std::string(cutText(fileName, kMax));
    std::string extension = fileName.substr(dot);
    return std::string(cutText(fileName.substr(0, dot), kMax - extension.size())) + extension;
}

bool isDcimName(std::string_view name) { return equalsNoCase(name, "DCIM"); }

std::optional<std::vector<std::string>> cameraPathParts(const std::string& cameraPath) {
    std::vector<std::string> parts;
    std::string part;
    // Runs one step past the end so that the last component is closed like the others; empty ones,
    // from leading or doubled slashes, are dropped.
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

bool OverlapFilter::refuses(const XifDateTime& date) const {
    // An equal date is refused too, so the file that set the comparing date is not sent again.
    return mode != 0 && dateNumber(date) <= dateNumber(comparing);
}

// With no files the answer is the zero date; on a tie the earlier file's date stays.
ComparingDate newestDate(std::size_t count, const std::function<XifDateTime(std::size_t index)>& dateOf) {
    ComparingDate newest{};
    for (std::size_t i = 0; i < count; ++i)
        if (XifDateTime d = dateOf(i); dateNumber(d) > dateNumber(newest)) newest = toComparingDate(d);
    return newest;
}

}  // namespace camlink
