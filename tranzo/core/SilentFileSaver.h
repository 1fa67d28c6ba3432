#pragma once
// Saves one file of the camera in silent mode: checks the space, receives the file, makes
// sure it carries a date, writes out its parts and moves them into the destination under
// their date-and-number names. Nothing it put into the temporary folder stays there.
#include <cstdint>
#include <string>

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "tranzo/core/ReceivedFile.h"

namespace tranzo {

class SilentFileSaver {
public:
    SilentFileSaver(camlink::ICamLink& link, camlink::IXifLib& xif, camlink::CamHandle handle,
                    std::string temporaryFolder, std::string destination);

    // kSuccess also for a file the camera refused as transferred before, or one skipped.
    int save(std::uint16_t fileNumber);

private:
    struct Outcome {
        bool handled = false;   // the file reached dating and moving (not refused or skipped)
        bool movedAny = false;  // a part of it is in the destination
    };

    int handle(std::uint16_t fileNumber, Outcome& outcome);
    int saveMadeFile(std::uint16_t fileNumber, ReceivedFile& file, bool& movedAny);
    int saveFromMemory(std::uint16_t fileNumber, ReceivedFile& file, bool& movedAny);
    int extract(ReceivedFile& file, const camlink::XifDateTime& date, ExtractedParts& parts);
    // Gives a file on disk without an inner date the camera's date.
    int dateFile(std::uint16_t fileNumber, const std::string& path, camlink::XifDateTime& date);

    camlink::ICamLink& link_;
    camlink::IXifLib& xif_;
    camlink::CamHandle handle_;
    std::string temporaryFolder_;
    std::string destination_;
};

}  // namespace tranzo
