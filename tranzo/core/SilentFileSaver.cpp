#include "tranzo/core/SilentFileSaver.h"

#include <vector>

#include "camlink/CameraOffer.h"
#include "platform/fs/Files.h"
#include "platform/fs/MoveFile.h"
#include "platform/fs/PathNames.h"
#include "platform/text/Ascii.h"
#include "tranzo/core/Naming.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/ScratchFile.h"

namespace tranzo {
namespace {

using camlink::codeOf;
using camlink::FileKind;
constexpr const char* kSource = "DCCtrlSilent";
// Files shorter than this have their parts written in runs of a few.
constexpr std::uint64_t kSmallFile = 1 << 20;

int logged(camlink::CamResult result) { return static_cast<int>(result); }

}  // namespace

SilentFileSaver::Pending::~Pending() {
    if (written.valid()) written.wait();  // the pool is done with it before its parts go
}

SilentFileSaver::SilentFileSaver(camlink::ICamLink& link, camlink::IXifLib& xif, camlink::CamHandle handle,
                                 std::string workFolder, std::string destination, FreeSpace::Query freeBytes,
                                 TaskPool& pool, SilentReport& report)
    : link_(link), xif_(xif), handle_(handle), workFolder_(std::move(workFolder)), destination_(std::move(destination)),
      space_(destination_, std::move(freeBytes)), pool_(pool), report_(report) {}

std::unique_ptr<SilentFileSaver::Pending> SilentFileSaver::prepare(std::uint16_t fileNumber) {
    auto pending = std::make_unique<Pending>();
    pending->fileNumber = fileNumber;
    {
        const TraceCapture capture(pending->lines);
        const std::lock_guard link(linkMutex_);
        pending->result = receive(*pending);
    }
    pending->holdsBack = pending->result != kSuccess || pending->file.madeFile();
    pending->bytes = pending->file.desc.size;
    if (pending->result == kSuccess && pending->handled && !pending->file.madeFile()) {
        pending->written = pool_.run([this, file = pending.get()] { writeParts(*file); },
                                     pending->bytes < kSmallFile ? TaskPool::Start::WithOthers : TaskPool::Start::Now);
    }
    return pending;
}

int SilentFileSaver::finish(Pending& pending, std::string& subject) {
    if (pending.written.valid()) pending.written.get();
    Moved moved;
    int result = pending.result;
    {
        const TraceCapture capture(pending.lines);
        if (result == kSuccess && pending.handled) {
            result = pending.file.madeFile() ? saveMadeFile(pending, moved) : saveParts(pending, moved);
        }
        // A number whose name is taken in the destination is used up, also when a later part of
        // the same file failed: otherwise the next run would meet its own file there.
        if (((pending.handled && result == kSuccess) || !moved.targets.empty()) && !numbers_.commit(moved.number)) {
            trace(kSource, __LINE__, "S:SaveNumber %u not stored", moved.number);
        }
    }
    pending.lines.write();
    savedAny_ = savedAny_ || !moved.targets.empty();
    if (result == kSuccess) {
        const std::string cameraName = pending.file.cameraName();
        if (pending.refused) report_.savedBefore();
        else if (moved.targets.empty()) report_.left(cameraName);
        for (const std::string& target : moved.targets) report_.saved(cameraName, target);
    }
    if (result != kSuccess) {
        const std::string numbered = "file " + std::to_string(pending.fileNumber);
        const std::string cameraName = pending.file.cameraName();
        subject = !moved.subject.empty() ? moved.subject
                  : cameraName.empty()   ? numbered
                                         : cameraName + " (" + numbered + ")";
    }
    return result;
}

int SilentFileSaver::receive(Pending& pending) {
    const std::uint16_t fileNumber = pending.fileNumber;
    std::uint64_t size = 0;
    const camlink::CamResult sizeResult = link_.DcxtpGetFileSize(handle_, fileNumber, &size);
    trace(kSource, __LINE__, "S:DcxtpGetFileSize:result = %d:id = %d", logged(sizeResult), fileNumber);
    if (codeOf(sizeResult) != 0 || !space_.fits(size)) return kDiskFull;

    ReceivedFile& file = pending.file;
    const camlink::CamResult result =
        receiveFile(link_, handle_, fileNumber, workFolder_, kSilentLog, "DcxtpReceiveDscFile", file);

    switch (codeOf(result)) {
    case camlink::code::Ok: break;
    case camlink::code::AlreadyTransferred: pending.refused = true; return kSuccess;
    case camlink::code::NotMakerFormat: return kForeignFormat;
    case camlink::code::StoppedByCamera: return kCameraRefusedPc;
    default: return kReceiveFailed;
    }

    if (file.madeFile()) {
        if (file.file.empty()) return kBadArgument;  // no name inside the temporary folder
        if (file.kind() != FileKind::Sound && file.kind() != FileKind::Movie) return kSuccess;
        pending.handled = true;
        return kSuccess;  // dated when it is finished, after the files before it
    }
    pending.handled = true;
    const int dateResult = xif_.GetXIFDateTimeMem(&file.data, &file.desc.size, &pending.date);
    trace(kSource, __LINE__, "S:GetXIFDateTimeMem:result = %d", dateResult);
    if (dateResult != camlink::xif::Ok) {
        if (!cameraDateOf(link_, handle_, fileNumber, kSilentLog, pending.date)) return kFileDateUnreadable;
        pending.dateFromCamera = true;
    }
    return kSuccess;
}

void SilentFileSaver::writeParts(Pending& pending) {
    const TraceCapture capture(pending.lines);
    ReceivedFile& file = pending.file;
    if (pending.dateFromCamera) xif_.SetXIFDateTimeMem(&file.data, &file.desc.size, &pending.date);
    pending.result = extract(pending);
    file.freeData();
}

int SilentFileSaver::saveMadeFile(Pending& pending, Moved& moved) {
    ReceivedFile& file = pending.file;
    moved.number = numbers_.next();
    camlink::XifDateTime date{};
    if (const int result = dateFile(pending.fileNumber, file.file.path(), date); result != kSuccess) return result;
    // A movie keeps the extension of its camera name (.MP4, .MOV, .AVI).
    const std::string extension = file.kind() == FileKind::Sound ? std::string(kSoundExtension)
                                                                 : extensionFor(file.cameraName(), kMovieExtension);
    const CalendarDate day = calendarDateOf(date);
    const int result = moveToFreeNumber(file.file, day, extension, moved);
    if (result == kSuccess) lastSaved_ = LastSaved{file.cameraName(), day, moved.number};
    return result;
}

int SilentFileSaver::saveParts(Pending& pending, Moved& moved) {
    ExtractedParts& parts = pending.parts;
    moved.number = numbers_.next();
    // What is kept of each kind, and under which extension; both parts of an image with a
    // sound part share the number.
    struct Kept {
        ScratchFile* part;
        std::string extension;
    };
    std::vector<Kept> kept;
    const std::string imageExtension = extensionFor(parts.image.path(), "");
    switch (pending.file.kind()) {
    case FileKind::JpegImage:
    case FileKind::TiffImage: kept = {{&parts.image, imageExtension}}; break;
    case FileKind::Sound: kept = {{&parts.sound, std::string(kSoundExtension)}}; break;
    case FileKind::Movie: kept = {{&parts.image, extensionFor(parts.image.path(), kMovieExtension)}}; break;
    case FileKind::JpegWithSound:
    case FileKind::TiffWithSound:
        kept = {{&parts.image, imageExtension}, {&parts.sound, std::string(kSoundExtension)}};
        break;
    default: return saveSidecar(pending, moved);  // nothing else of other kinds is kept
    }

    const CalendarDate day = calendarDateOf(pending.date);
    if (kept.size() == 1) {
        if (const int result = moveToFreeNumber(*kept.front().part, day, kept.front().extension, moved);
            result != kSuccess)
            return result;
    } else {
        std::vector<std::string> extensions;
        for (const Kept& each : kept) extensions.push_back(each.extension);
        moved.number = freeSilentNumber(destination_, day, extensions, moved.number);
        // The sound part of an image gets its date before it is moved: a file in the destination
        // is never changed again, so that a run stopped at any moment leaves it whole and final.
        camlink::XifDateTime soundDate{};
        if (const int result = dateFile(pending.fileNumber, parts.sound.path(), soundDate); result != kSuccess)
            return result;
        for (const Kept& each : kept) {
            const std::string target = silentName(destination_, day, moved.number, each.extension);
            if (const int result = moveInto(*each.part, target, moved); result != kSuccess) return result;
        }
    }
    lastSaved_ = LastSaved{pending.file.cameraName(), day, moved.number};
    return kSuccess;
}

int SilentFileSaver::saveSidecar(Pending& pending, Moved& moved) {
    const std::string cameraName = pending.file.cameraName();
    const auto stem = [](const std::string& name) { return platform::splitPath(name).baseName; };
    if (!camlink::isSidecarName(cameraName) || !lastSaved_ || pending.parts.image.empty() ||
        !platform::ascii::equalsNoCase(stem(cameraName), stem(lastSaved_->cameraName)))
        return kSuccess;  // the parts go with `pending`
    // The date and number of its file: storing that number again leaves the next one as it is.
    moved.number = lastSaved_->number;
    const std::string target = silentName(destination_, lastSaved_->day, moved.number, extensionFor(cameraName, ""));
    if (platform::nameTaken(target)) return kSuccess;  // never over what is there
    return moveInto(pending.parts.image, target, moved);
}

int SilentFileSaver::moveToFreeNumber(ScratchFile& part, CalendarDate day, const std::string& extension,
                                      Moved& moved) {
    for (;; ++moved.number) {  // ends: the folder holds far fewer names than there are numbers
        bool taken = false;
        const int result = moveInto(part, silentName(destination_, day, moved.number, extension), moved, &taken);
        if (!taken) return result;
    }
}

int SilentFileSaver::moveInto(ScratchFile& part, const std::string& target, Moved& moved, bool* taken) {
    if (target.empty()) return kBadArgument;
    const platform::MoveResult result = platform::moveFile(part.path(), target);
    if (result.ok()) {
        part.moved();
        moved.targets.push_back(target);
        return kSuccess;
    }
    if (taken && result.status == platform::MoveStatus::Exists) {
        *taken = true;
        return kSuccess;
    }
    // Only a completed move counts as saved; the part is removed from the temporary folder
    // whatever happens.
    moved.subject = target;
    if (result.status == platform::MoveStatus::DiskFull) return kDiskFull;
    if (result.status == platform::MoveStatus::PathNotFound && !platform::folderExists(destination_)) {
        moved.subject = destination_;
        return kDestinationMissing;
    }
    return kWriteProtected;
}

int SilentFileSaver::extract(Pending& pending) {
    ReceivedFile& file = pending.file;
    ExtractedParts& parts = pending.parts;
    // Whatever was written is owned from here on, so that no exit leaves it behind.
    const int result = extractParts(xif_, file, workFolder_, kSilentLog, parts);
    const std::string& imageName = parts.imageName;
    const std::string& soundName = parts.soundName;

    if (result == camlink::xif::NotOurImage) {
        // Named by the camera's number of the file, which no other file of the run has: its
        // silent number is chosen only when it is moved.
        ScratchFile written(silentName(workFolder_, calendarDateOf(pending.date), pending.fileNumber,
                                       extensionFor(file.cameraName(), "")));
        if (written.empty()) return kBadArgument;
        if (keepAsItCame(xif_, file, std::move(written), parts) != camlink::xif::Ok) return kExifFailed;
    } else if (result != camlink::xif::Ok) {
        return kExifFailed;
    } else if (imageName.empty() && soundName.empty()) {
        return kExifFailed;
    } else if (parts.unsafeName()) {
        return kExifFailed;  // a name that points outside the temporary folder
    }

    const FileKind kind = file.kind();
    const bool withSound = kind == FileKind::JpegWithSound || kind == FileKind::TiffWithSound;
    const bool needsSound = kind == FileKind::Sound || withSound;
    const bool needsImage =
        kind == FileKind::JpegImage || kind == FileKind::TiffImage || withSound || kind == FileKind::Movie;
    if ((needsSound && parts.sound.empty()) || (needsImage && parts.image.empty())) return kExifFailed;
    return kSuccess;
}

int SilentFileSaver::dateFile(std::uint16_t fileNumber, const std::string& path, camlink::XifDateTime& date) {
    const int result = xif_.GetXIFDateTimeFile(path.c_str(), &date);
    trace(kSource, __LINE__, "S:GetXIFDateTimeFile:result = %d", result);
    if (result == camlink::xif::Ok) return kSuccess;
    {
        const std::lock_guard link(linkMutex_);
        if (!cameraDateOf(link_, handle_, fileNumber, kSilentLog, date)) return kFileDateUnreadable;
    }
    // Writing the date may rewrite a long movie: the receive-ahead goes on with the camera meanwhile.
    xif_.SetXIFDateTimeFile(path.c_str(), &date);
    return kSuccess;
}

}  // namespace tranzo
