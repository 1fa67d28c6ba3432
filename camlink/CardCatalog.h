#pragma once
// What a camera folder offers: the files under DCIM/*/, numbered from 1 in folder-then-name
// order, with their camera names, kinds and transfer form.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "camlink/CamTypes.h"
#include "camlink/CameraOffer.h"
#include "camlink/Media.h"

namespace camlink {

struct CardFile {
    std::string path;        // the file in the camera folder
    std::string name;        // the camera name, at most 15 bytes
    FileKind kind = FileKind::Other;  // by the name's extension; see contentKind for images with sound
    bool makeFile = false;   // sounds and movies are made as files
    std::uint64_t size = 0;
    std::time_t modified = 0;
};

// Whether the folder holds a DCIM folder (the name in any case), as every camera folder does.
bool hasDcimFolder(const std::string& cameraFolder);

// The files the camera folder offers; empty when it has no DCIM folder.
std::vector<CardFile> listCardFiles(const std::string& cameraFolder);

// The file's inner date (EXIF, RIFF), else its modification time in local time.
XifDateTime cardFileDate(const CardFile& file);

// Make and model of the first still image that carries them, joined as one camera id.
std::optional<std::string> exifCameraId(const std::vector<CardFile>& files);

}  // namespace camlink
