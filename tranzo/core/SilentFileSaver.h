#pragma once
// Saves the files of the camera in silent mode: checks the space, receives each file, makes
// sure it carries a date, writes out its parts and moves them into the destination under
// their date-and-number names. Nothing it put into the temporary folder stays there.
//
// A file goes through three steps. prepare() talks to the camera (space, size, receive, the
// camera's date of an undated file) and hands the writing of its parts to the pool's
// threads; finish() waits for them, then chooses the number, moves the parts and stores the
// number. Files are prepared in camera order a few ahead (ReceiveAhead, on another thread)
// and finished in the same order, so that the receives and the numbers keep that order while
// the work overlaps; the camera is called by one thread at a time. Each file's log lines are
// kept with it and written when it is finished, in the same order.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/core/FreeSpace.h"
#include "tranzo/core/Naming.h"
#include "tranzo/core/PendingFile.h"
#include "tranzo/core/ReceivedFile.h"
#include "tranzo/core/SilentReport.h"
#include "tranzo/core/TaskPool.h"
#include "tranzo/core/Trace.h"

namespace tranzo {

class SilentFileSaver {
public:
    // The parts, and the files the camera makes, are written into `workFolder`, a folder of
    // this run's own inside the temporary folder; `freeBytes` tells the destination's space.
    SilentFileSaver(camlink::ICamLink& link, camlink::IXifLib& xif, camlink::CamHandle handle,
                    std::string workFolder, std::string destination, FreeSpace::Query freeBytes, TaskPool& pool,
                    SilentReport& report);

    // One camera file between prepare() and finish(). Going without being finished, it
    // leaves nothing behind: no part, no memory, no number, no log line.
    struct Pending : PendingFile {
        bool handled = false;         // the file reached dating and moving (not refused or skipped)
        bool refused = false;         // the camera refused it as transferred before
        bool dateFromCamera = false;  // `date` is to be written into the data
        camlink::XifDateTime date{};
        // The code that ends the run at this file, kSuccess until then; the pool's while the
        // parts are written.
        int result = 0;

        ~Pending();
    };

    // Receives file `fileNumber` and hands the writing of its parts to the pool; called for
    // one file after the other, in camera order.
    std::unique_ptr<Pending> prepare(std::uint16_t fileNumber);
    // Moves the parts of a prepared file into place and stores its number; called in the order
    // of prepare(), until a file fails. kSuccess also for a file the camera refused as
    // transferred before, or one skipped. On failure `subject` names what the code is about:
    // the camera file, or the folder or file that could not be written.
    int finish(Pending& pending, std::string& subject);
    // A part of some file reached the destination.
    bool savedAny() const { return savedAny_; }

private:
    struct Moved {
        std::vector<std::string> targets;  // the parts moved there
        std::uint32_t number = 0;  // its silent file number
        std::string subject;       // the folder or file a failed move was about
    };

    int receive(Pending& pending);
    void writeParts(Pending& pending);
    int extract(Pending& pending);
    int saveMadeFile(Pending& pending, Moved& moved);
    int saveParts(Pending& pending, Moved& moved);
    // Moves a sidecar beside the file saved before it when it belongs to that file (the same
    // base name); otherwise it is left, as other files of its kind are.
    int saveSidecar(Pending& pending, Moved& moved);
    // Moves a part into the destination under `target`, never over an existing entry; with
    // `taken`, a name found taken is told there instead of failing the move.
    int moveInto(ScratchFile& part, const std::string& target, Moved& moved, bool* taken = nullptr);
    // Moves a lone part under the first free number from moved.number on: the move itself,
    // which never replaces an entry, finds the names taken, so that no look goes before it.
    int moveToFreeNumber(ScratchFile& part, CalendarDate day, const std::string& extension, Moved& moved);
    // Gives a file on disk without an inner date the camera's date.
    int dateFile(std::uint16_t fileNumber, const std::string& path, camlink::XifDateTime& date);

    camlink::ICamLink& link_;
    camlink::IXifLib& xif_;
    camlink::CamHandle handle_;
    std::string workFolder_;
    std::string destination_;
    FreeSpace space_;  // asked from the receiving thread only
    TaskPool& pool_;
    std::mutex linkMutex_;  // the camera's calls, from prepare() and finish()
    FileNumberStore numbers_{Mode::Silent};
    SilentReport& report_;
    // The last file saved, which the sidecars after it belong to.
    struct LastSaved {
        std::string cameraName;
        CalendarDate day;
        std::uint32_t number = 0;
    };
    std::optional<LastSaved> lastSaved_;
    bool savedAny_ = false;
};

}  // namespace tranzo
