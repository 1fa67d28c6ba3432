#pragma once
// One file as the camera delivered it, for both engines: the receive call, the block in
// memory or the file in the temporary folder that it left (both released when the object
// goes), the camera's date of a file without one of its own, and the parts an extraction
// wrote into the temporary folder.
#include <cstdint>
#include <string>
#include <string_view>

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "tranzo/core/EngineLog.h"
#include "tranzo/core/Naming.h"
#include "tranzo/core/ScratchFile.h"

namespace tranzo {

// A name a library hands back that may be joined to a folder: no separator, not "." or "..".
bool isPlainName(std::string_view name);

CalendarDate calendarDateOf(const camlink::XifDateTime& date);

struct ReceivedFile {
    camlink::DscFileDesc desc{};
    char name[camlink::kCameraNameSize] = {};
    camlink::MemHandle data = nullptr;  // owned
    ScratchFile file;                   // the made file, when its name is a plain one

    ReceivedFile() = default;
    ReceivedFile(const ReceivedFile&) = delete;
    ReceivedFile& operator=(const ReceivedFile&) = delete;
    ~ReceivedFile() { freeData(); }
    void freeData();

    std::string cameraName() const;
    bool madeFile() const { return desc.makeFile != 0; }
    camlink::FileKind kind() const { return camlink::fileKindOf(desc.kind); }
};

// DcxtpReceiveDscFile of file `fileNumber` into `file` (zeroed before), logged as `operation`.
camlink::CamResult receiveFile(camlink::ICamLink& link, camlink::CamHandle handle, std::uint16_t fileNumber,
                               const std::string& temporaryFolder, EngineLog log, const char* operation,
                               ReceivedFile& file);

// The camera's date of a file, for one that carries none of its own; false on the codes after
// which the camera has none.
bool cameraDateOf(camlink::ICamLink& link, camlink::CamHandle handle, std::uint16_t fileNumber, EngineLog log,
                  camlink::XifDateTime& date);

// The image and sound part an extraction wrote.
struct ExtractedParts {
    ScratchFile image;
    ScratchFile sound;
    std::string imageName;  // as the library gave them
    std::string soundName;
    // A name was given that does not stay inside the temporary folder.
    bool unsafeName() const {
        return (!imageName.empty() && image.empty()) || (!soundName.empty() && sound.empty());
    }
};

// ExtractXIFFromMem of the received block into the temporary folder; whatever it wrote is
// owned by `parts` from then on. Answers the library's code.
int extractParts(camlink::IXifLib& xif, const ReceivedFile& file, const std::string& temporaryFolder, EngineLog log,
                 ExtractedParts& parts);

// For a file the EXIF library does not know: writes the received bytes unchanged into
// `written`, which becomes the file's part, the sound part of a sound and else the image.
// Answers the library's code; on failure nothing of `written` stays.
int keepAsItCame(camlink::IXifLib& xif, const ReceivedFile& file, ScratchFile written, ExtractedParts& parts);

}  // namespace tranzo
