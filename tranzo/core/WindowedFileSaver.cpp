/*
 * Brings camera files into the save folder in two steps that can overlap from file to file.
 * prepare() receives a file under linkMutex_, settles its pairing and dates, and hands data held
 * in memory to the pool, where extract() writes the parts into the temporary folder. finish()
 * waits for that, then picks the name, moves the parts and records the result in run_. Files must
 * be finished in the order they were prepared, because numbers and paired names build on the file
 * saved before. A failure is kept in the Pending and told by finish().
 */
#include "tranzo/core/WindowedFileSaver.h"

#include <algorithm>

#include "camlink/CameraOffer.h"
#include "platform/fs/Files.h"
#include "platform/fs/MoveFile.h"
#include "platform/fs/PathNames.h"
#include "platform/text/Ascii.h"

namespace tranzo {
namespace {

using camlink::codeOf;
constexpr const char* kSource = "DcCtrl";

// The log gets the whole result, while decisions go by codeOf() of it.
int logged(camlink::CamResult result) { return static_cast<int>(result); }

// The camera name without everything from its last dot.
std::string_view stemOf(std::string_view name) { return name.substr(0, name.rfind('.')); }

bool isDatedFolders(const SaveSettings& s) { return s.autoCreate == 1 && s.autoCreateType == 1; }

// The run stops at this file, with `message` when there is one. False, for the caller to
// pass on.
bool stopAt(WindowedFileSaver::Pending& pending, std::optional<MessageId> message = std::nullopt,
            std::string argument = {}) {
    // Only noted here: work on other threads can stop a file this way, and the user hears of it
    // when finish() reaches that file.
    pending.stops = true;
    pending.message = message;
    pending.argument = std::move(argument);
    return false;
}

}  // namespace

WindowedFileSaver::Pending::~Pending() {
    if (written.valid()) written.wait();  // the pool is done with it before its parts go
}

WindowedFileSaver::WindowedFileSaver(camlink::ICamLink& link, camlink::IXifLib& xif, camlink::CamHandle handle,
                                     RunFeedback& feedback, const SaveSettings& settings,
                                     std::function<std::uint64_t(const std::string&)> freeBytes, WindowedRun& run,
                                     TaskPool& pool)
    : link_(link), xif_(xif), handle_(handle), feedback_(feedback), settings_(settings),
      freeBytes_(std::move(freeBytes)), run_(run), pool_(pool) {}

std::unique_ptr<WindowedFileSaver::Pending> WindowedFileSaver::prepare(std::uint16_t fileNumber) {
    auto pending = std::make_unique<Pending>();
    pending->fileNumber = fileNumber;
    {
        // This capture ends with the block, before the pool gets the file, so that extract() can
        // capture into the same lines from its own thread.
        const TraceCapture capture(pending->lines);
        const std::lock_guard link(linkMutex_);
        receive(*pending);
    }
    // Both values are taken before the pool gets the file: from then on extract() may set stops
    // and free the data on another thread. The size is read after receive(), which may have
    // written a date into the data.
    pending->holdsBack = pending->stops || pending->file.madeFile();
    pending->bytes = pending->file.desc.size;
    if (!pending->stops && pending->handled && !pending->file.madeFile()) {
        pending->written = pool_.run([this, file = pending.get()] { extract(*file); });
    }
    return pending;
}

WindowedFileSaver::Outcome WindowedFileSaver::finish(Pending& pending) {
    // Throws here what extract() threw. After it the pool no longer touches the file, so stops,
    // parts and lines can be used without a lock.
    if (pending.written.valid()) pending.written.get();
    if (!pending.stops && pending.handled) {
        const TraceCapture capture(pending.lines);
        if (pending.file.madeFile()) saveMadeFile(pending);
        else saveParts(pending);
    }
    // The lines are written for a skipped or stopped file too, and before the message is shown.
    pending.lines.write();
    if (!pending.stops) return Outcome::Next;
    if (pending.message) feedback_.message(*pending.message, pending.argument);
    return Outcome::Stop;
}

// Runs with linkMutex_ held by prepare(), so neither this method nor those it calls may lock it
// again. The name and the space are checked before the transfer starts. Returning without handled
// or stops set means that the file is passed over: finish() saves nothing and answers Next.
void WindowedFileSaver::receive(Pending& pending) {
    if (!pairedWithPrevious(pending) || !enoughSpace(pending)) return;
    ReceivedFile& file = pending.file;
    const camlink::CamResult result = receiveFile(link_, handle_, pending.fileNumber, run_.temporaryFolder,
                                                  kWindowedLog, "DcxtpReceiveWavDscFile", file);
    switch (codeOf(result)) {
    case camlink::code::Ok: break;
    case camlink::code::AlreadyTransferred: return;
    case camlink::code::NotMakerFormat: stopAt(pending, kMsgForeignFormat); return;
    case camlink::code::StoppedByCamera: stopAt(pending); return;
    case camlink::code::LinkLost: stopAt(pending, kMsgPcLink); return;
    default: stopAt(pending, kMsgSaveFailed); return;
    }

    // Files the camera link made on disk are saved for kinds 3 and 6 only; others are passed over.
    if (file.madeFile() && file.desc.kind != 3 && file.desc.kind != 6) return;
    // Set for handled files only, so a file passed over in between does not break the pairing with
    // the one before it.
    previousName_ = file.cameraName();
    pending.handled = true;
    pending.sidecar = pending.paired && camlink::isSidecarName(file.cameraName());
    if (file.madeFile()) return;  // dated and named when it is finished, after the files before it

    trace(kSource, __LINE__, "N:get Memory:file = %s", file.cameraName().c_str());
    const std::uint16_t kind = file.desc.kind;
    if ((kind == 3 || kind == 6) && !dateInMemory(pending)) return;
    // The answer can be ignored: a failure has set stops, which prepare() looks at before it
    // starts the pool.
    if (isDatedFolders(settings_)) folderDateInMemory(pending);
}

// Compares base names without regard to case: "ABC00012.WAV" after "abc00012.jpg" is paired. The
// first file has nothing to pair with, so the camera is not asked. The comparison is with the last
// file handled in prepare(), whereas the name itself comes later from run_.lastSaved; both mean
// the same file because finish() keeps the order.
bool WindowedFileSaver::pairedWithPrevious(Pending& pending) {
    if (previousName_.empty()) return true;
    char name[camlink::kCameraNameSize] = {};
    const camlink::CamResult result = link_.DcxtpGetFileName(handle_, pending.fileNumber, name);
    // Ends the text within the buffer even if the name filled it completely.
    name[sizeof name - 1] = '\0';
    trace(kSource, __LINE__, "N:DcxtpGetFileName:result = %d:name = %s", logged(result), name);
    if (codeOf(result) != 0) return stopAt(pending, kMsgNoConnection);
    pending.paired = platform::ascii::equalsNoCase(stemOf(name), stemOf(previousName_));
    return true;
}

bool WindowedFileSaver::enoughSpace(Pending& pending) {
    // Asked of the destination folder itself: it may be a mount of its own.
    const std::uint64_t free = freeBytes_(settings_.saveFolder);
    // Zero free bytes stop the run even for an empty file, which the comparison below would let
    // pass.
    if (free == 0) return stopAt(pending, kMsgFolderAccess, settings_.saveFolder);
    std::uint64_t size = 0;
    const camlink::CamResult result = link_.DcxtpGetFileSize(handle_, pending.fileNumber, &size);
    trace(kSource, __LINE__, "N:DcxtpGetFileSize:result = %d:id = %d", logged(result), pending.fileNumber);
    if (codeOf(result) != 0) return stopAt(pending, kMsgNoConnection);
    if (free < size) return stopAt(pending, kMsgFolderAccess, settings_.saveFolder);
    return true;
}

bool WindowedFileSaver::dateInMemory(Pending& pending) {
    ReceivedFile& file = pending.file;
    camlink::XifDateTime date{};
    const int result = xif_.GetXIFDateTimeMem(&file.data, &file.desc.size, &date);
    trace(kSource, __LINE__, "N:GetXIFDateTimeMem:result = %d", result);
    // Only a file known to have no date gets the camera's; any other result, a failure to read
    // included, leaves the data as it is.
    if (result != camlink::xif::NoDate) return true;
    if (!cameraDateOf(link_, handle_, pending.fileNumber, kWindowedLog, date)) return stopAt(pending, kMsgSaveFailed);
    // Data and size go in by address, so both may differ afterwards; neither should be copied
    // before this call.
    xif_.SetXIFDateTimeMem(&file.data, &file.desc.size, &date);
    return true;
}

bool WindowedFileSaver::folderDateInMemory(Pending& pending) {
    camlink::XifDateTime inner{};
    const int result = xif_.GetXIFDateTimeMem(&pending.file.data, &pending.file.desc.size, &inner);
    trace(kSource, __LINE__, "N:GetXIFDateTimeMem:result = %d", result);
    // A sidecar needs no date of its own, since saveParts() puts it into the folder of the file it
    // belongs to. Leaving here also spares a question to the camera.
    if (pending.sidecar) return true;
    CalendarDate date{};
    if (!shootingDay(pending, inner, date)) return false;
    pending.folderDate = date;
    return true;
}

// Prefers the inner date and falls back on the camera's file date when the folder would be called
// "00000000". The camera counts years from 1900 and months from 0, so 124, 0, 5 becomes 2024, 1,
// 5. The caller must hold linkMutex_, as the fallback calls the camera.
bool WindowedFileSaver::shootingDay(Pending& pending, const camlink::XifDateTime& inner, CalendarDate& date) {
    date = calendarDateOf(inner);
    if (datedFolderName(date) != "00000000") return true;
    camlink::CalendarTime time{};
    const camlink::CamResult result = link_.DcxtpGetFileDate(handle_, pending.fileNumber, &time);
    trace(kSource, __LINE__, "N:DcxtpGetFileDate:result = %d", logged(result));
    if (codeOf(result) != 0) return stopAt(pending, kMsgSaveFailed);
    date = {time.yearsSince1900 + 1900, time.month + 1, time.dayOfMonth};
    return true;
}

// Runs as a pool task and makes no camera call, so it does not need linkMutex_. Its results,
// failures included, stay in the Pending until finish() has waited for the task.
void WindowedFileSaver::extract(Pending& pending) {
    const TraceCapture capture(pending.lines);
    ReceivedFile& file = pending.file;
    ExtractedParts& parts = pending.parts;
    int result = extractParts(xif_, file, run_.temporaryFolder, kWindowedLog, parts);
    if (result == camlink::xif::NotOurImage) {
        if (!keepAsItCame(pending)) return;
        result = camlink::xif::Ok;
    }
    // Must come after keepAsItCame(), which still writes from these bytes. Freeing them here keeps
    // files that wait for finish() from holding their data in memory.
    file.freeData();
    switch (result) {
    case camlink::xif::Ok: break;
    case camlink::xif::FolderNotWritable:
    case camlink::xif::AccessDenied: stopAt(pending, kMsgFolderAccess, run_.temporaryFolder); return;
    case camlink::xif::NoMemory: stopAt(pending, kMsgNoMemory); return;
    case camlink::xif::NoFreeName: stopAt(pending, kMsgFolderFull); return;
    default: stopAt(pending, kMsgSaveFailed); return;
    }
    if (parts.imageName.empty() && parts.soundName.empty()) {
        stopAt(pending);
        return;
    }
    const std::uint16_t kind = file.desc.kind;
    // Kinds 4 and 5 need both parts and kind 3 the sound alone. An unlisted kind such as 9 needs
    // no sound, which makes needsAnyImage true. saveParts() relies on this check and moves the
    // part of its kind without looking again.
    const bool needsSound = kind == 3 || kind == 4 || kind == 5;
    const bool needsImage = kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 6;
    // Other kinds keep their image under its own name, so they need one as well.
    const bool needsAnyImage = needsImage || !needsSound;
    if (parts.unsafeName() || (needsSound && parts.sound.empty()) || (needsAnyImage && parts.image.empty())) {
        stopAt(pending, kMsgSaveFailed);
    }
}

bool WindowedFileSaver::keepAsItCame(Pending& pending) {
    ReceivedFile& file = pending.file;
    // Named after the camera's number of the file, which no other file of the run has; its
    // numbered name is chosen when it is moved, after the files before it.
    const std::string extension = extensionFor(file.cameraName(), "");
    if (extension.empty()) return stopAt(pending, kMsgFolderFull);
    // File 12 with the extension ".JPG" is written as "kept12.JPG".
    ScratchFile written(platform::joinPath(run_.temporaryFolder, "kept" + std::to_string(pending.fileNumber) + extension));
    // The qualified name is needed: within the class, the plain one would find this member instead
    // of the free function.
    const int write = tranzo::keepAsItCame(xif_, file, std::move(written), pending.parts);
    if (write == camlink::xif::FolderNotWritable || write == camlink::xif::AccessDenied) {
        return stopAt(pending, kMsgFolderAccess, run_.temporaryFolder);
    }
    if (write != camlink::xif::Ok) return stopAt(pending);
    pending.keptAsItCame = true;
    return true;
}

// The file is dated before its folder is chosen, because folderOfMadeFile() reads the date back
// from the file. The target is named only now, when the files before this one have been saved.
bool WindowedFileSaver::saveMadeFile(Pending& pending) {
    ReceivedFile& file = pending.file;
    trace(kSource, __LINE__, "N:get file:file = %s", file.cameraName().c_str());
    if (file.file.empty()) return stopAt(pending, kMsgSaveFailed);  // a camera name that is no plain file name
    if (!dateOnDisk(pending, file.file.path())) return false;
    std::string folder;
    if (!folderOfMadeFile(pending, folder)) return false;

    const bool sound = file.desc.kind == 3;
    // A movie keeps the extension of its camera name (.MP4, .MOV, .AVI).
    const std::string extension = sound ? std::string(kSoundExtension) : extensionFor(file.cameraName(), kMovieExtension);
    // A paired file takes the base name of run_.lastSaved and uses up no number; its 0 is never
    // stored. For the others, saved() stores the number after the move, so a failed move leaves it
    // free.
    const std::uint32_t number = pending.paired ? 0 : numbers_.next();
    const std::string target = pending.paired
                                   ? pairedName(folder, "", extension, run_.lastSaved)
                                   : numberedName(folder, "", extension, sound ? kSoundPrefix : kMoviePrefix, number);
    if (target.empty()) return stopAt(pending, kMsgFolderFull);
    if (!moveInto(pending, file.file, target)) return false;
    saved(target, folder, pending.paired, number);
    return true;
}

// Chooses folder, part and name by kind, moves the part and then records it. Unlike the folder of
// a made file, a dated folder was settled in prepare(), so the camera is not asked here.
bool WindowedFileSaver::saveParts(Pending& pending) {
    // A sidecar goes beside the file it belongs to, whatever date it has; being paired, it comes
    // after that file was saved.
    const bool sidecar = pending.sidecar;
    const std::string folder = sidecar             ? run_.resultFolder
                               : pending.folderDate ? datedFolder(settings_.saveFolder, *pending.folderDate)
                                                    : run_.saveFolder;
    ExtractedParts& parts = pending.parts;
    const std::uint16_t kind = pending.file.desc.kind;
    const bool paired = pending.paired;
    const std::uint32_t number = paired ? 0 : numbers_.next();
    // The image is the part to move except for kind 3, which switches to the sound below.
    ScratchFile* part = &parts.image;
    std::string target;
    switch (kind) {
    case 1:
    case 2:
    case 4:
    case 5:
        target = paired ? pairedName(folder, parts.image.path(), "", run_.lastSaved)
                        : numberedName(folder, parts.image.path(), "", kImagePrefix, number);
        break;
    case 3:
        part = &parts.sound;
        target = paired ? pairedName(folder, "", kSoundExtension, run_.lastSaved)
                        : numberedName(folder, "", kSoundExtension, kSoundPrefix, number);
        break;
    case 6:
        target = paired ? pairedName(folder, parts.image.path(), kMovieExtension, run_.lastSaved)
                        : numberedName(folder, parts.image.path(), kMovieExtension, kMoviePrefix, number);
        break;
    default:
        // A sidecar takes its file's name, the rest the name the EXIF library gave it; bytes
        // written unchanged get the image name with this file's number.
        target = sidecar                ? pairedName(folder, parts.image.path(), "", run_.lastSaved)
                 : pending.keptAsItCame ? numberedName(folder, parts.image.path(), "", kImagePrefix, number)
                                        : unclashedName(folder, parts.imageName);
        break;
    }
    if (target.empty()) return stopAt(pending, kMsgFolderFull);
    if (!moveInto(pending, *part, target)) return false;
    // Recorded before the sound part is moved: the image is in place by now, so its number has to
    // count as used even if the sound then stops the run.
    saved(target, folder, paired, number);
    if (kind == 4 || kind == 5) {
        // The sound part goes beside its image under the same base name.
        return moveInto(pending, parts.sound, pairedName(folder, "", kSoundExtension, target));
    }
    return true;
}

// Does for a file on disk what dateInMemory() does for data, but is called from finish(), where
// the lock is not held yet. It is taken only once a date is missing, so that reading the file does
// not hold up the receiving of the next ones.
bool WindowedFileSaver::dateOnDisk(Pending& pending, const std::string& path) {
    camlink::XifDateTime date{};
    const int result = xif_.GetXIFDateTimeFile(path.c_str(), &date);
    trace(kSource, __LINE__, "N:GetXIFDateTimeFile:result = %d", result);
    if (result != camlink::xif::NoDate) return true;
    const std::lock_guard link(linkMutex_);
    if (!cameraDateOf(link_, handle_, pending.fileNumber, kWindowedLog, date)) return stopAt(pending, kMsgSaveFailed);
    xif_.SetXIFDateTimeFile(path.c_str(), &date);
    return true;
}

bool WindowedFileSaver::folderOfMadeFile(Pending& pending, std::string& folder) {
    if (!isDatedFolders(settings_)) {
        folder = run_.saveFolder;
        return true;
    }
    // Stays zeroed if the file yields no date, which leaves the decision to shootingDay().
    camlink::XifDateTime inner{};
    const int result = xif_.GetXIFDateTimeFile(pending.file.file.path().c_str(), &inner);
    trace(kSource, __LINE__, "N:GetXIFDateTimeFile:result = %d", result);
    CalendarDate date{};
    {
        // shootingDay() may ask the camera, and on this path nobody has taken the lock for it.
        const std::lock_guard link(linkMutex_);
        if (!shootingDay(pending, inner, date)) return false;
    }
    folder = datedFolder(settings_.saveFolder, date);
    return true;
}

bool WindowedFileSaver::moveInto(Pending& pending, ScratchFile& part, const std::string& target) {
    // A move never replaces what is there: a taken name fails like any other move, and the
    // part goes from the temporary folder whatever happens.
    const platform::MoveResult result = platform::moveFile(part.path(), target);
    // The message names the configured save folder, also when the target lies in a dated folder.
    if (!result.ok()) return stopAt(pending, kMsgFolderAccess, settings_.saveFolder);
    // Told only after a successful move; until then the part still counts as a temporary file.
    part.moved();
    return true;
}

void WindowedFileSaver::saved(const std::string& target, const std::string& folder, bool paired,
                              std::uint32_t number) {
    // A number that did not reach the store is used again by the next file, which then gets
    // the clash suffix; nothing is lost.
    if (!paired && !numbers_.commit(number)) trace(kSource, __LINE__, "N:SaveNumber not stored");
    // These two are what the next paired file builds on: its name comes from lastSaved, and a
    // sidecar's folder from resultFolder. They must be set before that file is finished.
    run_.lastSaved = target;
    run_.resultFolder = folder;
    // Keeps each folder once, in the order of first use: files saved into A, B and A again give A,
    // B.
    if (std::find(run_.savedFolders.begin(), run_.savedFolders.end(), folder) == run_.savedFolders.end())
        run_.savedFolders.push_back(folder);
}

}  // namespace tranzo
