#pragma once
// Saves the files of the camera in windowed mode: checks the space, receives each file, dates
// it, gives it its folder and numbered name (or the name of the file it belongs to) and moves
// it into place. Nothing stays in the temporary folder.
//
// A file goes through three steps, as in silent mode (SilentFileSaver): prepare() talks to the
// camera (pairing, space, receive, dates) and hands the extraction of its parts to the pool's
// threads; finish() waits for them, then chooses the folder and name, moves the parts and
// stores the number. Files are prepared in camera order a few ahead (ReceiveAhead) and
// finished in the same order on the caller's thread, so that messages, log lines, pairing,
// names and numbers come as if the files were saved one after the other. A failure found
// while preparing is shown only when its file is finished: the files before it are saved.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/core/Naming.h"
#include "tranzo/core/PendingFile.h"
#include "tranzo/core/ReceivedFile.h"
#include "tranzo/core/RunFeedback.h"
#include "tranzo/core/Settings.h"
#include "tranzo/core/TaskPool.h"
#include "tranzo/core/Trace.h"

namespace tranzo {

// What a run carries from one finished file to the next.
struct WindowedRun {
    std::string temporaryFolder;  // the run's own: the camera's files and their parts
    std::string saveFolder;       // of the whole save; empty with a folder per shooting date
    std::string lastSaved;        // full path of the last file saved
    std::string resultFolder;     // its folder
    std::vector<std::string> savedFolders;  // every folder a file was saved into
};

class WindowedFileSaver {
public:
    enum class Outcome { Next, Stop };

    WindowedFileSaver(camlink::ICamLink& link, camlink::IXifLib& xif, camlink::CamHandle handle,
                      RunFeedback& feedback, const SaveSettings& settings,
                      std::function<std::uint64_t(const std::string&)> freeBytes, WindowedRun& run, TaskPool& pool);

    // One camera file between prepare() and finish(). Going without being finished, it
    // leaves nothing behind: no part, no folder, no number, no log line, no message.
    struct Pending : PendingFile {
        // The run stops at this file, after `message` when there is one.
        bool stops = false;
        std::optional<MessageId> message;
        std::string argument;
        bool handled = false;  // received, and of a kind that is saved
        bool paired = false;   // belongs to the file before it
        bool sidecar = false;  // a paired sidecar: it goes beside its file, whatever its date
        std::optional<CalendarDate> folderDate;  // its dated folder's, with a folder per date
        bool keptAsItCame = false;  // not one of ours: its bytes were written unchanged

        ~Pending();
    };

    // Receives file `fileNumber` and hands the extraction of its parts to the pool; called for
    // one file after the other, in camera order, on one thread.
    std::unique_ptr<Pending> prepare(std::uint16_t fileNumber);
    // Moves the parts of a prepared file into place and stores its number, or shows why the
    // run stops here; called in the order of prepare(), on the caller's thread, until a file
    // stops the run.
    Outcome finish(Pending& pending);

private:
    void receive(Pending& pending);
    bool pairedWithPrevious(Pending& pending);
    bool enoughSpace(Pending& pending);
    // Gives a sound or movie in memory without an inner date the camera's date.
    bool dateInMemory(Pending& pending);
    // The shooting date of a file in memory, for its dated folder.
    bool folderDateInMemory(Pending& pending);
    // The day of `inner`, else the camera's date of the file.
    bool shootingDay(Pending& pending, const camlink::XifDateTime& inner, CalendarDate& date);
    void extract(Pending& pending);
    // Writes the bytes of a file the EXIF library does not know unchanged.
    bool keepAsItCame(Pending& pending);

    // Each step answers false when the run stops at this file (`stops` and its message set).
    bool saveMadeFile(Pending& pending);
    bool saveParts(Pending& pending);
    bool dateOnDisk(Pending& pending, const std::string& path);
    // The folder of a made file: its shooting date's with a folder per date, else the save's.
    bool folderOfMadeFile(Pending& pending, std::string& folder);
    // Moves `part` to `target`; false after noting the message, which names the settings' folder.
    bool moveInto(Pending& pending, ScratchFile& part, const std::string& target);
    // The file is in place under `target`, named with `number` unless it is paired.
    void saved(const std::string& target, const std::string& folder, bool paired, std::uint32_t number);

    camlink::ICamLink& link_;
    camlink::IXifLib& xif_;
    camlink::CamHandle handle_;
    RunFeedback& feedback_;
    const SaveSettings& settings_;
    std::function<std::uint64_t(const std::string&)> freeBytes_;
    WindowedRun& run_;
    TaskPool& pool_;
    std::mutex linkMutex_;      // the camera's calls, from prepare() and finish()
    std::string previousName_;  // camera name of the last file received and kept; prepare() only
    FileNumberStore numbers_{Mode::Windowed};
};

}  // namespace tranzo
