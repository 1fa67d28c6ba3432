#pragma once
// What a camera folder offers: the files under DCIM/*/, numbered from 1 in folder-then-name
// order, with their camera names, kinds and transfer form.
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "camlink/CamTypes.h"
#include "camlink/CameraOffer.h"
#include "camlink/FileBytes.h"
#include "camlink/Media.h"

namespace camlink {

struct CardFile {
    std::string path;        // the file in the camera folder
    std::string name;        // the camera name, at most 15 bytes
    FileKind kind = FileKind::Other;  // by the name's extension, else by the first bytes; see contentKind for images with sound
    bool makeFile = false;   // sounds and movies are made as files
    bool keptAsIs = false;   // a still image of another form than JPEG and TIFF
    std::optional<std::size_t> owner;  // a sidecar: the index of the file it belongs to
    std::uint64_t size = 0;
    std::time_t modified = 0;
    std::uint64_t device = 0;  // the entry as it was listed, so that it is the one opened
    std::uint64_t inode = 0;
};

// Whether the folder holds a DCIM folder (the name in any case), as every camera folder does.
bool hasDcimFolder(const std::string& cameraFolder);

// An entry below DCIM that is not offered: its path and why ("a symbolic link").
using SkippedEntry = std::function<void(const std::string& path, std::string_view why)>;

// The files the camera folder offers; empty when it has no DCIM folder. Only regular files in
// real folders count: symbolic links (to files or folders, inside the card or out of it),
// FIFOs, devices and sockets are skipped and told to `skipped`. A sidecar follows the file it
// belongs to (offerOrder).
std::vector<CardFile> listCardFiles(const std::string& cameraFolder, const SkippedEntry& skipped = {});

// Opens a listed file for reading, never through a symbolic link: ELOOP when the entry is no
// longer the file that was listed. 0 or the errno value.
int openCardFile(const CardFile& file, FileAtOffsets& out);

// The file's inner date (EXIF, RIFF), else its modification time in local time.
XifDateTime cardFileDate(const CardFile& file);
// The same where the caller has read the file's first bytes already: `start` holds them, all of
// the file when `whole`; the file is read again only where they do not settle the date.
XifDateTime cardFileDate(const CardFile& file, std::span<const std::uint8_t> start, bool whole);

// The dates of the files by their place in the list, each found out on first use.
using CardFileDates = std::vector<std::optional<XifDateTime>>;

// Make and model of the first still image that carries them, joined as one camera id. The
// dates of the JPEGs looked at on the way are noted in `dates` (one place per file), so that
// they need not be read again.
std::optional<std::string> exifCameraId(const std::vector<CardFile>& files, CardFileDates& dates);

}  // namespace camlink
