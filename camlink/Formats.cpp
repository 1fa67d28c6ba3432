/*
 * Tells what a file holds in two independent ways, by signatures in its first bytes and by the
 * extension of its name. contentFormOf tries the signatures in turn and the first match decides;
 * isoForm and isTransportStream answer for the families that one fixed prefix cannot tell.
 * namedFormOf cuts the extension off with extensionOf and looks it up in a table. The two answers
 * may differ for one file: a DNG with a TIFF header is Tiff by content but Still by name. Input
 * that matches nothing gives Unknown.
 */
#include "camlink/Formats.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "camlink/Riff.h"
#include "platform/text/Ascii.h"

namespace camlink {
namespace {

using platform::ascii::equalsNoCase;

bool startsWith(std::span<const std::uint8_t> d, std::size_t at, std::string_view text) {
    // The length is tested first, so a head too short for the text at that place is no match and
    // memcmp stays within the data.
    return d.size() >= at + text.size() && std::memcmp(d.data() + at, text.data(), text.size()) == 0;
}

// The four-character codes of ISO base media brands that name still images (HEIF and its
// image sequences, AVIF, Canon's CR3).
constexpr std::array<std::string_view, 12> kStillBrands = {"heic", "heix", "heim", "heis", "hevc", "hevx",
                                                           "mif1", "msf1", "avif", "avis", "crx ", "mif2"};

bool isStillBrand(std::span<const std::uint8_t> d, std::size_t at) {
    return std::any_of(kStillBrands.begin(), kStillBrands.end(), [&](std::string_view b) { return startsWith(d, at, b); });
}

// An ISO base media file starts with its file-type box; older QuickTime movies start with
// one of these boxes instead.
constexpr std::array<std::string_view, 6> kQuickTimeBoxes = {"moov", "mdat", "wide", "free", "skip", "pnot"};

ContentForm isoForm(std::span<const std::uint8_t> d) {
    // A box begins with a 4-byte size, so its type stands at offset 4 and the brand of a file-type
    // box at 8. A brand outside kStillBrands counts as a movie.
    if (startsWith(d, 4, "ftyp")) return isStillBrand(d, 8) ? ContentForm::IsoImage : ContentForm::IsoMovie;
    for (std::string_view box : kQuickTimeBoxes)
        if (startsWith(d, 4, box)) return ContentForm::IsoMovie;
    return ContentForm::Unknown;
}

// MPEG transport stream packets of 188 bytes start with 0x47; M2TS puts a 4-byte time
// stamp before each, in packets of 192.
bool isTransportStream(std::span<const std::uint8_t> d) {
    const auto syncs = [&](std::size_t first, std::size_t step) {
        // The strict comparison keeps the second index valid: plain packets need 189 bytes and
        // M2TS 197, which both fit in kFormHeadBytes. Two sync bytes are required because 0x47
        // alone is the letter G, with which GIF files start too.
        return d.size() > first + step && d[first] == 0x47 && d[first + step] == 0x47;
    };
    return syncs(0, 188) || syncs(4, 192);
}

struct NamedExtension {
    std::string_view extension;
    NamedForm form;
};
constexpr NamedExtension kExtensions[] = {
    {".JPG", NamedForm::Jpeg},   {".JPEG", NamedForm::Jpeg},  {".TIF", NamedForm::Tiff},
    {".TIFF", NamedForm::Tiff},  {".WAV", NamedForm::Wave},   {".AVI", NamedForm::Avi},
    {".HEIF", NamedForm::Still}, {".HEIC", NamedForm::Still}, {".HIF", NamedForm::Still},
    {".AVIF", NamedForm::Still}, {".CR3", NamedForm::Still},  {".DNG", NamedForm::Still},
    {".CR2", NamedForm::Still},  {".NEF", NamedForm::Still},  {".NRW", NamedForm::Still},
    {".ARW", NamedForm::Still},  {".SR2", NamedForm::Still},  {".PEF", NamedForm::Still},
    {".ORF", NamedForm::Still},  {".RW2", NamedForm::Still},  {".SRW", NamedForm::Still},
    {".3FR", NamedForm::Still},  {".ERF", NamedForm::Still},  {".IIQ", NamedForm::Still},
    {".MOS", NamedForm::Still},  {".RAF", NamedForm::Still},  {".PNG", NamedForm::Still},
    {".WEBP", NamedForm::Still}, {".MP4", NamedForm::Movie},  {".MOV", NamedForm::Movie},
    {".M4V", NamedForm::Movie},  {".3GP", NamedForm::Movie},  {".MTS", NamedForm::Movie},
    {".M2TS", NamedForm::Movie}, {".XMP", NamedForm::Sidecar}, {".THM", NamedForm::Sidecar},
    {".AAE", NamedForm::Sidecar},
};

}  // namespace

ContentForm contentFormOf(std::span<const std::uint8_t> d) {
    using namespace std::string_view_literals;
    // After this cut a whole file and its first 200 bytes give the same answer.
    if (d.size() > kFormHeadBytes) d = d.first(kFormHeadBytes);
    if (d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return ContentForm::Jpeg;
    // The sv suffix keeps the zero bytes: as a plain C string the second text would end after "MM"
    // and match the MMOR raws below as well.
    if (startsWith(d, 0, "II*\0"sv) || startsWith(d, 0, "MM\0*"sv)) return ContentForm::Tiff;
    if (startsWith(d, 0, "IIRO"sv) || startsWith(d, 0, "IIRS"sv) || startsWith(d, 0, "MMOR"sv) ||
        startsWith(d, 0, "IIU\0"sv) || startsWith(d, 0, "FUJIFILMCCD-RAW"sv))
        return ContentForm::RawImage;
    if (startsWith(d, 0, "\x89PNG\r\n\x1A\n"sv)) return ContentForm::Png;
    if (startsWith(d, 0, "RIFF"sv) && startsWith(d, 8, "WEBP"sv)) return ContentForm::WebP;
    switch (riffForm(d)) {
    case RiffForm::Wave: return ContentForm::Wave;
    case RiffForm::Avi: return ContentForm::Avi;
    case RiffForm::None: break;
    }
    if (ContentForm iso = isoForm(d); iso != ContentForm::Unknown) return iso;
    if (isTransportStream(d)) return ContentForm::MpegTs;
    return ContentForm::Unknown;
}

std::string_view extensionOf(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    // "a.b.JPG" gives ".JPG" and ".JPG" gives nothing. The result is a view into fileName, so it
    // lives no longer than those characters.
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : fileName.substr(dot);
}

NamedForm namedFormOf(std::string_view fileName) {
    const std::string_view extension = extensionOf(fileName);
    for (const NamedExtension& each : kExtensions)
        if (equalsNoCase(extension, each.extension)) return each.form;
    return NamedForm::Unknown;
}

}  // namespace camlink
