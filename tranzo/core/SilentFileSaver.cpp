/*
 * Downloads one camera file with no user present. save() runs handle() and then settles the file
 * number and the failure text from the Outcome that handle() and its helpers fill in. handle()
 * checks the space, receives the file and takes one of two ways: saveMadeFile() for a file already
 * on disk in the temporary folder, saveFromMemory() for one whose bytes are in memory. Both need a
 * date first, because the target name is built from date and number; then they pick a number and
 * move the parts. The number store is written only in save(), after all that.
 */
#include "tranzo/core/SilentFileSaver.h"

#include <vector>

#include "platform/fs/Files.h"
#include "platform/fs/MoveFile.h"
#include "platform/fs/PathNames.h"
#include "tranzo/core/Naming.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/ScratchFile.h"
#include "tranzo/core/Trace.h"

namespace tranzo {
namespace {

using camlink::codeOf;
using camlink::FileKind;
constexpr const char* kSource = "DCCtrlSilent";

int logged(camlink::CamResult result) { return static_cast<int>(result); }

}  // namespace

SilentFileSaver::SilentFileSaver(camlink::ICamLink& link, camlink::IXifLib& xif, camlink::CamHandle handle,
                                 std::string temporaryFolder, std::string destination)
    : link_(link), xif_(xif), handle_(handle), temporaryFolder_(std::move(temporaryFolder)),
      destination_(std::move(destination)) {}

int SilentFileSaver::save(std::uint16_t fileNumber, std::string& subject) {
    Outcome outcome;
    const int result = handle(fileNumber, outcome);
    // A number whose name is taken in the destination is used up, also when a later part of
    // the same file failed: otherwise the next run would meet its own file there.
    if (((outcome.handled && result == kSuccess) || outcome.movedAny) &&
        !numbers_.commit(outcome.number)) {
        // A failed commit is only logged; the result of the download stays as it was.
        trace(kSource, __LINE__, "S:SaveNumber %u not stored", outcome.number);
    }
    if (result != kSuccess) {
        const std::string numbered = "file " + std::to_string(fileNumber);
        // The most specific text wins: the folder or target a failed move was about, then the
        // camera's name as in "X.WAV (file 7)", then plain "file 7" when no name was received, for
        // instance because the space check had already failed.
        subject = !outcome.subject.empty()    ? outcome.subject
                  : outcome.cameraName.empty() ? numbered
                                               : outcome.cameraName + " (" + numbered + ")";
    }
    return result;
}

int SilentFileSaver::handle(std::uint16_t fileNumber, Outcome& outcome) {
    const std::uint64_t free = platform::freeBytes(destination_);
    std::uint32_t size = 0;
    const camlink::CamResult sizeResult = link_.DcxtpGetFileSize(handle_, fileNumber, &size);
    trace(kSource, __LINE__, "S:DcxtpGetFileSize:result = %d:id = %d", logged(sizeResult), fileNumber);
    // A free count of 0 and a failed size query also end as kDiskFull, before anything is
    // received. An exact fit passes: with 5000 bytes free, a file of 5000 goes on and one of 5001
    // does not.
    if (free == 0 || codeOf(sizeResult) != 0 || free < size) return kDiskFull;

    ReceivedFile file;
    const camlink::CamResult result =
        receiveFile(link_, handle_, fileNumber, temporaryFolder_, kSilentLog, "DcxtpReceiveDscFile", file);
    // Taken before the switch, so that save() can name the file even when receiving it failed.
    outcome.cameraName = file.cameraName();

    switch (codeOf(result)) {
    case camlink::code::Ok: break;
    // Success, but `handled` stays false, so save() commits no number for it.
    case camlink::code::AlreadyTransferred: return kSuccess;
    case camlink::code::NotMakerFormat: return kForeignFormat;
    case camlink::code::StoppedByCamera: return kCameraRefusedPc;
    default: return kReceiveFailed;
    }

    if (file.desc.makeFile != 0) {
        if (file.file.empty()) return kBadArgument;  // no name inside the temporary folder
        // Of the files received on disk only sounds and movies are kept. The others leave before
        // `handled` is set and use up no number.
        if (file.kind() != FileKind::Sound && file.kind() != FileKind::Movie) return kSuccess;
    }
    outcome.handled = true;
    // Only a starting value: both ways below pass it to freeSilentNumber() and keep the number
    // that comes back.
    outcome.number = numbers_.next();
    return file.desc.makeFile != 0 ? saveMadeFile(fileNumber, file, outcome) : saveFromMemory(fileNumber, file, outcome);
}

int SilentFileSaver::saveMadeFile(std::uint16_t fileNumber, ReceivedFile& file, Outcome& outcome) {
    camlink::XifDateTime date{};
    // Dated while still in the temporary folder, so a file for which no date can be found never
    // reaches the destination.
    if (const int result = dateFile(fileNumber, file.file.path(), date); result != kSuccess) return result;
    const std::string extension(file.kind() == FileKind::Sound ? kSoundExtension : kMovieExtension);
    const CalendarDate day = calendarDateOf(date);
    // Written back to the outcome, because save() has to commit the number really used, not the
    // one first proposed.
    outcome.number = freeSilentNumber(destination_, day, {extension}, outcome.number);
    return moveInto(file.file, silentName(destination_, day, outcome.number, extension), outcome);
}

int SilentFileSaver::saveFromMemory(std::uint16_t fileNumber, ReceivedFile& file, Outcome& outcome) {
    camlink::XifDateTime date{};
    const int dateResult = xif_.GetXIFDateTimeMem(&file.data, &file.desc.size, &date);
    trace(kSource, __LINE__, "S:GetXIFDateTimeMem:result = %d", dateResult);
    // Every answer but Ok counts as having no date, and the camera is asked instead.
    if (dateResult != camlink::xif::Ok) {
        if (!cameraDateOf(link_, handle_, fileNumber, kSilentLog, date)) return kFileDateUnreadable;
        // Comes before extract(), which writes the parts from these bytes. The names further down
        // go by `date`, not by what was stored here.
        xif_.SetXIFDateTimeMem(&file.data, &file.desc.size, &date);
    }

    ExtractedParts parts;
    if (const int result = extract(file, date, outcome.number, parts); result != kSuccess) return result;
    // The parts are on disk by now, so the copy in memory can go before the moves start.
    file.freeData();

    // What is kept of each kind, and under which extension; both parts of an image with a
    // sound part share the number.
    struct Kept {
        // Points into `parts`, which is declared earlier and so outlives the list.
        ScratchFile* part;
        std::string extension;
    };
    std::vector<Kept> kept;
    const std::string imageExtension = extensionFor(parts.image.path(), "");
    switch (file.kind()) {
    case FileKind::JpegImage:
    case FileKind::TiffImage: kept = {{&parts.image, imageExtension}}; break;
    case FileKind::Sound: kept = {{&parts.sound, std::string(kSoundExtension)}}; break;
    // A movie arrives as the image part but is stored under the movie extension.
    case FileKind::Movie: kept = {{&parts.image, std::string(kMovieExtension)}}; break;
    case FileKind::JpegWithSound:
    case FileKind::TiffWithSound:
        kept = {{&parts.image, imageExtension}, {&parts.sound, std::string(kSoundExtension)}};
        break;
    default: return kSuccess;  // nothing of other kinds is kept; the parts go with `parts`
    }

    const CalendarDate day = calendarDateOf(date);
    std::vector<std::string> extensions;
    for (const Kept& each : kept) extensions.push_back(each.extension);
    // One question for all extensions gives one number for all parts; asking per part could give
    // image and sound different numbers.
    outcome.number = freeSilentNumber(destination_, day, extensions, outcome.number);
    for (const Kept& each : kept) {
        const std::string target = silentName(destination_, day, outcome.number, each.extension);
        // If the second part fails, the first one stays in the destination with movedAny set, so
        // save() commits the number despite the failure.
        if (const int result = moveInto(*each.part, target, outcome); result != kSuccess) return result;
    }
    // Only an image with a sound part gets past this. Its sound file is dated where it now lies; a
    // failure there is reported, though both parts are already in place. The date read back is not
    // used.
    if (kept.size() == 1) return kSuccess;
    camlink::XifDateTime soundDate{};
    return dateFile(fileNumber, silentName(destination_, day, outcome.number, kSoundExtension), soundDate);
}

int SilentFileSaver::moveInto(ScratchFile& part, const std::string& target, Outcome& outcome) {
    if (target.empty()) return kBadArgument;
    const platform::MoveResult result = platform::moveFile(part.path(), target);
    if (result.ok()) {
        part.moved();
        outcome.movedAny = true;
        return kSuccess;
    }
    // Only a completed move counts as saved; the part is removed from the temporary folder
    // whatever happens.
    outcome.subject = target;
    if (result.status == platform::MoveStatus::DiskFull) return kDiskFull;
    // The destination is looked at as well, since the missing path need not be that folder. Every
    // other failure, a taken target name included, ends as kWriteProtected.
    if (result.status == platform::MoveStatus::PathNotFound && !platform::folderExists(destination_)) {
        outcome.subject = destination_;
        return kDestinationMissing;
    }
    return kWriteProtected;
}

int SilentFileSaver::extract(ReceivedFile& file, const camlink::XifDateTime& date, std::uint32_t number, ExtractedParts& parts) {
    // Whatever was written is owned from here on, so that no exit leaves it behind.
    const int result = extractParts(xif_, file, temporaryFolder_, kSilentLog, parts);
    const std::string& imageName = parts.imageName;
    const std::string& soundName = parts.soundName;

    if (result == camlink::xif::NotOurImage) {
        // The bytes are written unchanged, with the extension of the camera's name. This name
        // serves only inside the temporary folder; saveFromMemory() chooses the final one.
        ScratchFile written(
            silentName(temporaryFolder_, calendarDateOf(date), number, extensionFor(file.cameraName(), "")));
        if (written.empty()) return kBadArgument;
        if (xif_.WriteImageFile(file.data, file.desc.size, written.path().c_str()) != camlink::xif::Ok) {
            return kExifFailed;
        }
        (file.kind() == FileKind::Sound ? parts.sound : parts.image) = std::move(written);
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
    // A kind with sound needs both parts, a movie only the image. Kinds in neither list pass with
    // nothing, and saveFromMemory() then keeps nothing of them.
    if ((needsSound && parts.sound.empty()) || (needsImage && parts.image.empty())) return kExifFailed;
    return kSuccess;
}

int SilentFileSaver::dateFile(std::uint16_t fileNumber, const std::string& path, camlink::XifDateTime& date) {
    const int result = xif_.GetXIFDateTimeFile(path.c_str(), &date);
    trace(kSource, __LINE__, "S:GetXIFDateTimeFile:result = %d", result);
    if (result == camlink::xif::Ok) return kSuccess;
    // On success `date` is filled either way, from the file or from the camera, so callers can
    // build names from it. It fails only when both sources do.
    if (!cameraDateOf(link_, handle_, fileNumber, kSilentLog, date)) return kFileDateUnreadable;
    xif_.SetXIFDateTimeFile(path.c_str(), &date);
    return kSuccess;
}

}  // namespace tranzo
