#pragma once
// What every camera link offers in the same way, whatever holds the files: the kind and
// transfer form a file name gives, the camera names, which folders hold the pictures, and
// the repeat suppression of a connection.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <optional>
#include <span>

#include "camlink/CamTypes.h"
#include "camlink/Media.h"

namespace camlink {

struct NameKind {
    FileKind kind = FileKind::Other;  // still image, sound, movie or anything else
    bool makeFile = false;   // sounds and movies are made as files, the rest received into memory
    bool keptAsIs = false;   // a still image of a form that is saved as it is (memKeepAsIs)
    bool known = false;      // the name's extension told the kind
};

// The kind of a file by its name's extension, in any case: JPEG 1; TIFF and the other still
// images (HEIF, AVIF, CR3, DNG and raws, PNG, WebP) 2; WAVE 3; AVI and the other movies 6;
// anything else 7, not `known`.
NameKind kindOfName(std::string_view fileName);
// The kind by the file's first bytes (camlink/Formats.h), for a name that does not tell it.
NameKind kindOfContent(std::span<const std::uint8_t> head);

// Sidecars (.XMP, .THM, .AAE) belong to the picture or movie of their base name. The camera
// offers each right after the file it belongs to, so that it is paired with that file.
bool isSidecarName(std::string_view fileName);
// Orders `names` as the camera offers them: in byte order, except that a sidecar follows the
// last file of its base name (in any case) that is no sidecar. Returns the new order as
// indexes into `names`.
std::vector<std::size_t> offerOrder(const std::vector<std::string>& names);
// The index of the file a sidecar at `index` of an offered list belongs to, none for a file
// that is no sidecar or a sidecar without its picture.
std::optional<std::size_t> sidecarOwner(const std::vector<std::string>& offeredNames, std::size_t index);

// The kind of a file's parts: a still image with a sound part is JpegWithSound or
// TiffWithSound; otherwise the kind its name gave.
FileKind contentKind(FileKind nameKind, const MediaLayout& layout);

// The camera name of a file name: the name itself when it fits 15 bytes, else its base cut
// so that the extension survives.
std::string cameraName(const std::string& fileName);

// "DCIM" in any case: the folder whose sub-folders hold what the camera offers.
bool isDcimName(std::string_view name);
// The components of a camera path ("/IROM/SYSTEM/SYSTEM.PRM", either slash); none for an
// empty path or one with "." or ".." components, which could leave the camera's storage.
std::optional<std::vector<std::string>> cameraPathParts(const std::string& cameraPath);
// Names starting with a dot are never offered.
inline bool isOfferedName(std::string_view name) { return !name.empty() && name.front() != '.'; }

// The repeat suppression of one connection: the camera's switch (off at open) and the date
// it compares against (zero at open). With the switch on, a file not newer than the comparing
// date is refused.
struct OverlapFilter {
    std::uint8_t mode = 0;
    ComparingDate comparing{};

    bool refuses(const XifDateTime& date) const;
};

// The comparing date a camera answers after a transfer: the newest date of its `count` files.
ComparingDate newestDate(std::size_t count, const std::function<XifDateTime(std::size_t index)>& dateOf);

}  // namespace camlink
