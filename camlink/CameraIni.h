#pragma once
// camera.ini at the root of a camera folder: the camera's ids and, for tests and demos, the
// result codes, kinds and delays the card stand-in answers with. Keys are documented in
// camlink/README.md.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace camlink {

struct FileBehaviour {
    std::map<std::string, std::uint16_t> codes;  // by lower-case operation key
    std::optional<std::uint16_t> kind;
    std::optional<bool> makeFile;
    std::optional<int> delayMs;
};

struct CameraIni {
    std::string cameraId;
    std::string cardId;
    int receiveDelayMs = 0;
    std::map<std::string, std::uint16_t> codes;  // [Codes], by lower-case operation key
    std::map<int, FileBehaviour> files;          // [File n]

    // The code injected for the operation (key as in the file, any case) and file number
    // (0 for operations on the whole camera); 0 when none is.
    std::uint16_t code(std::string_view operation, int fileNumber = 0) const;
    const FileBehaviour* file(int fileNumber) const;
};

// Parses the text of a camera.ini. Unknown sections and keys are ignored, and so are values
// that are not numbers where numbers are expected.
CameraIni parseCameraIni(std::string_view text);
// The camera.ini in `folder`; an empty behaviour when there is none.
CameraIni loadCameraIni(const std::string& folder);

}  // namespace camlink
