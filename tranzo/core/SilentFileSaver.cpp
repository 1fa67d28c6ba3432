#include "tranzo/core/SilentFileSaver.h"

#include "platform/fs/Files.h"
#include "platform/fs/MoveFile.h"
#include "platform/fs/PathNames.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/core/Naming.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/ReceivedFile.h"
#include "tranzo/core/Trace.h"

namespace tranzo {
namespace {

using camlink::codeOf;
constexpr const char* kSource = "DCCtrlSilent";

int logged(camlink::CamResult result) { return static_cast<int>(result); }

// Moves a part into the destination; the part is removed from the temporary folder whatever
// happens. Only a completed move counts as saved.
int moveInto(ScratchFile& part, const std::string& target, bool& movedAny) {
    if (target.empty()) return kBadArgument;
    const platform::MoveResult result = platform::moveFile(part.path(), target);
    if (result.ok()) {
        part.moved();
        movedAny = true;
        return kSuccess;
    }
    return result.status == platform::MoveStatus::DiskFull ? kDiskFull : kWriteProtected;
}

}  // namespace

SilentFileSaver::SilentFileSaver(camlink::ICamLink& link, camlink::IXifLib& xif, camlink::CamHandle handle,
                                 std::string temporaryFolder, std::string destination)
    : link_(link), xif_(xif), handle_(handle), temporaryFolder_(std::move(temporaryFolder)),
      destination_(std::move(destination)) {}

int SilentFileSaver::save(std::uint16_t fileNumber) {
    Outcome outcome;
    const int result = handle(fileNumber, outcome);
    // A number whose name is taken in the destination is used up, also when a later part of
    // the same file failed: otherwise the next run would meet its own file there.
    if ((outcome.handled && result == kSuccess) || outcome.movedAny) commitFileNumber(Mode::Silent);
    return result;
}

int SilentFileSaver::handle(std::uint16_t fileNumber, Outcome& outcome) {
    const std::uint64_t free = platform::freeBytes(destination_);
    std::uint32_t size = 0;
    const camlink::CamResult sizeResult = link_.DcxtpGetFileSize(handle_, fileNumber, &size);
    trace(kSource, __LINE__, "S:DcxtpGetFileSize:result = %d:id = %d", logged(sizeResult), fileNumber);
    if (free == 0 || codeOf(sizeResult) != 0 || free < size) return kDiskFull;

    ReceivedFile file;
    const camlink::CamResult result =
        receiveFile(link_, handle_, fileNumber, temporaryFolder_, kSilentLog, "DcxtpReceiveDscFile", file);

    switch (camlink::signedCodeOf(result)) {
    case 0: break;
    case -765: return kSuccess;
    case -185: return kForeignFormat;
    case -159: return kCameraRefusedPc;
    default: return kReceiveFailed;
    }

    if (file.madeFile()) {
        if (file.file.empty()) return kBadArgument;  // no name inside the temporary folder
        if (file.desc.kind != 3 && file.desc.kind != 6) return kSuccess;
        outcome.handled = true;
        return saveMadeFile(fileNumber, file, outcome.movedAny);
    }
    outcome.handled = true;
    return saveFromMemory(fileNumber, file, outcome.movedAny);
}

int SilentFileSaver::saveMadeFile(std::uint16_t fileNumber, ReceivedFile& file, bool& movedAny) {
    camlink::XifDateTime date{};
    if (const int result = dateFile(fileNumber, file.file.path(), date); result != kSuccess) return result;
    const std::string_view extension = file.desc.kind == 3 ? kSoundExtension : kMovieExtension;
    return moveInto(file.file, silentName(destination_, calendarDateOf(date), "", extension), movedAny);
}

int SilentFileSaver::saveFromMemory(std::uint16_t fileNumber, ReceivedFile& file, bool& movedAny) {
    camlink::XifDateTime date{};
    const int dateResult = xif_.GetXIFDateTimeMem(&file.data, &file.desc.size, &date);
    trace(kSource, __LINE__, "S:GetXIFDateTimeMem:result = %d", dateResult);
    if (dateResult != camlink::xif::Ok) {
        if (!cameraDateOf(link_, handle_, fileNumber, kSilentLog, date)) return kFileDateUnreadable;
        xif_.SetXIFDateTimeMem(&file.data, &file.desc.size, &date);
    }

    ExtractedParts parts;
    if (const int result = extract(file, date, parts); result != kSuccess) return result;
    file.freeData();

    const CalendarDate day = calendarDateOf(date);
    switch (file.desc.kind) {
    case 1:
    case 2:
        return moveInto(parts.image, silentName(destination_, day, parts.image.path(), ""), movedAny);
    case 3:
        return moveInto(parts.sound, silentName(destination_, day, "", kSoundExtension), movedAny);
    case 6:
        return moveInto(parts.image, silentName(destination_, day, "", kMovieExtension), movedAny);
    case 4:
    case 5: {
        // Both parts share the number: it is committed only once the file is done.
        if (const int result = moveInto(parts.image, silentName(destination_, day, parts.image.path(), ""), movedAny);
            result != kSuccess) {
            return result;
        }
        const std::string soundTarget = silentName(destination_, day, "", kSoundExtension);
        if (const int result = moveInto(parts.sound, soundTarget, movedAny); result != kSuccess) return result;
        camlink::XifDateTime soundDate{};
        return dateFile(fileNumber, soundTarget, soundDate);
    }
    default:
        return kSuccess;  // nothing of other kinds is kept; the parts go with `parts`
    }
}

int SilentFileSaver::extract(ReceivedFile& file, const camlink::XifDateTime& date, ExtractedParts& parts) {
    const int result = extractParts(xif_, file, temporaryFolder_, kSilentLog, parts);
    const std::string& imageName = parts.imageName;
    const std::string& soundName = parts.soundName;
    if (result == camlink::xif::NotOurImage) {
        ScratchFile written(silentName(temporaryFolder_, calendarDateOf(date), file.cameraName(), ""));
        if (written.empty()) return kBadArgument;
        if (xif_.WriteImageFile(file.data, file.desc.size, written.path().c_str()) != camlink::xif::Ok) {
            return kExifFailed;
        }
        (file.desc.kind == 3 ? parts.sound : parts.image) = std::move(written);
    } else if (result != camlink::xif::Ok) {
        return kExifFailed;
    } else if (imageName.empty() && soundName.empty()) {
        return kExifFailed;
    } else if (parts.unsafeName()) {
        return kExifFailed;  // a name that points outside the temporary folder
    }

    const std::uint16_t kind = file.desc.kind;
    const bool needsSound = kind == 3 || kind == 4 || kind == 5;
    const bool needsImage = kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 6;
    if ((needsSound && parts.sound.empty()) || (needsImage && parts.image.empty())) return kExifFailed;
    return kSuccess;
}

int SilentFileSaver::dateFile(std::uint16_t fileNumber, const std::string& path, camlink::XifDateTime& date) {
    const int result = xif_.GetXIFDateTimeFile(path.c_str(), &date);
    trace(kSource, __LINE__, "S:GetXIFDateTimeFile:result = %d", result);
    if (result == camlink::xif::Ok) return kSuccess;
    if (!cameraDateOf(link_, handle_, fileNumber, kSilentLog, date)) return kFileDateUnreadable;
    xif_.SetXIFDateTimeFile(path.c_str(), &date);
    return kSuccess;
}

}  // namespace tranzo
