#pragma once
// What today's cameras and phones write, told by a file's first bytes and by its name: the
// JPEG, TIFF, WAVE and AVI files of the camera link's own forms, and the other still images
// (HEIF, AVIF, CR3, raws, PNG, WebP) and movies (MP4, MOV, 3GP, MPEG transport streams),
// which are saved byte for byte and never written to.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace camlink {

enum class ContentForm {
    Unknown,
    Jpeg,
    Tiff,       // a TIFF structure: a TIFF image, or a DNG or TIFF-based raw
    Wave,
    Avi,
    RawImage,   // raws of a header of their own that hold a TIFF structure (ORF, RW2, RAF)
    IsoImage,   // ISO base media of a still image brand: HEIF, HEIC, AVIF, CR3
    IsoMovie,   // ISO base media or QuickTime movies: MP4, MOV, M4V, 3GP
    Png,
    WebP,
    MpegTs,     // MTS, M2TS
};

// How many first bytes contentFormOf looks at, at most.
inline constexpr std::size_t kFormHeadBytes = 200;

// The form the first bytes show; Unknown where they show none of the above.
ContentForm contentFormOf(std::span<const std::uint8_t> head);

// The extension of a file name from its last dot, "" for none (a leading dot starts a hidden
// name, not an extension).
std::string_view extensionOf(std::string_view fileName);

// The forms a name's extension stands for (in any case).
enum class NamedForm {
    Unknown,
    Jpeg,       // .JPG .JPEG
    Tiff,       // .TIF .TIFF
    Wave,       // .WAV
    Avi,        // .AVI
    Still,      // the other still images: HEIF, AVIF, CR3, DNG and raws, PNG, WebP
    Movie,      // the other movies: MP4, MOV, M4V, 3GP, MTS, M2TS
    Sidecar,    // .XMP .THM .AAE: they travel with the picture or movie of their base name
};
NamedForm namedFormOf(std::string_view fileName);

// A form other than the camera link's own four: its files are saved as they are.
constexpr bool isKeptAsIs(ContentForm form) {
    return form != ContentForm::Unknown && form != ContentForm::Jpeg && form != ContentForm::Tiff &&
           form != ContentForm::Wave && form != ContentForm::Avi;
}
constexpr bool isMovieForm(ContentForm form) {
    return form == ContentForm::Avi || form == ContentForm::IsoMovie || form == ContentForm::MpegTs;
}

}  // namespace camlink
