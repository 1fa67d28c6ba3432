#pragma once
// Saves one file of the camera in windowed mode: checks the space, receives the file, dates
// it, gives it its folder and numbered name (or the name of the file it belongs to) and moves
// it into place. Every failure is shown; nothing stays in the temporary folder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "tranzo/core/ReceivedFile.h"
#include "tranzo/core/RunFeedback.h"
#include "tranzo/core/Settings.h"

namespace tranzo {

// What a run carries from one file to the next.
struct WindowedRun {
    std::string temporaryFolder;
    std::string saveFolder;       // of the whole save; empty with a folder per shooting date
    std::string previousName;     // camera name of the file handled before
    std::string lastSaved;        // full path of the last file saved
    std::string resultFolder;     // its folder
    std::vector<std::string> savedFolders;  // every folder a file was saved into
    bool savedAny = false;
};

class WindowedFileSaver {
public:
    enum class Outcome { Next, Stop, Cancelled };

    WindowedFileSaver(camlink::ICamLink& link, camlink::IXifLib& xif, camlink::CamHandle handle,
                      RunFeedback& feedback, const SaveSettings& settings,
                      std::function<std::uint64_t(const std::string&)> freeBytes, WindowedRun& run);

    Outcome save(std::uint16_t fileNumber, unsigned total);

private:
    bool pairedWithPrevious(std::uint16_t fileNumber, bool& paired);
    bool enoughSpace(std::uint16_t fileNumber);
    Outcome saveMadeFile(std::uint16_t fileNumber, ReceivedFile& file, bool paired);
    Outcome saveFromMemory(std::uint16_t fileNumber, ReceivedFile& file, bool paired);
    bool extract(ReceivedFile& file, ExtractedParts& parts);
    // Gives a sound or movie without an inner date the camera's date.
    bool dateInMemory(std::uint16_t fileNumber, ReceivedFile& file);
    bool dateOnDisk(std::uint16_t fileNumber, const std::string& path);
    // The folder of this file: its shooting date's with a folder per date, else the save's.
    bool folderOf(std::uint16_t fileNumber, const camlink::XifDateTime& inner, std::string& folder);
    // Moves `part` to `target`; false after the message, which names the settings' folder.
    bool moveInto(ScratchFile& part, const std::string& target);
    // The file is in place under `target`.
    void saved(const std::string& target, const std::string& folder, bool paired);

    camlink::ICamLink& link_;
    camlink::IXifLib& xif_;
    camlink::CamHandle handle_;
    RunFeedback& feedback_;
    const SaveSettings& settings_;
    std::function<std::uint64_t(const std::string&)> freeBytes_;
    WindowedRun& run_;
};

}  // namespace tranzo
