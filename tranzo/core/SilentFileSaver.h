#pragma once
// Saves one file of the camera in silent mode: checks the space, receives the file, makes
// sure it carries a date, writes out its parts and moves them into the destination under
// their date-and-number names. Nothing it put into the temporary folder stays there.
#include <cstdint>
#include <string>

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/core/ReceivedFile.h"

namespace tranzo {

class SilentFileSaver {
public:
    SilentFileSaver(camlink::ICamLink& link, camlink::IXifLib& xif, camlink::CamHandle handle,
                    std::string temporaryFolder, std::string destination);

    // kSuccess also for a file the camera refused as transferred before, or one skipped. On
    // failure `subject` names what the code is about: the camera file, or the folder or file
    // that could not be written.
    int save(std::uint16_t fileNumber, std::string& subject);

private:
    struct Outcome {
        bool handled = false;    // the file reached dating and moving (not refused or skipped)
        bool movedAny = false;   // a part of it is in the destination
        std::uint32_t number = 0;  // its silent file number, committed once it is handled
        std::string cameraName;
        std::string subject;     // the folder or file a failed move was about
    };

    int handle(std::uint16_t fileNumber, Outcome& outcome);
    int saveMadeFile(std::uint16_t fileNumber, ReceivedFile& file, Outcome& outcome);
    int saveFromMemory(std::uint16_t fileNumber, ReceivedFile& file, Outcome& outcome);
    int extract(ReceivedFile& file, const camlink::XifDateTime& date, std::uint32_t number, ExtractedParts& parts);
    // Moves a part into the destination under `target`, never over an existing entry.
    int moveInto(ScratchFile& part, const std::string& target, Outcome& outcome);
    // Gives a file on disk without an inner date the camera's date.
    int dateFile(std::uint16_t fileNumber, const std::string& path, camlink::XifDateTime& date);

    camlink::ICamLink& link_;
    camlink::IXifLib& xif_;
    camlink::CamHandle handle_;
    std::string temporaryFolder_;
    std::string destination_;
    FileNumberStore numbers_{Mode::Silent};
};

}  // namespace tranzo
