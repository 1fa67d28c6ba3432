#include "tranzo/core/WindowedFileSaver.h"

#include <algorithm>

#include "camlink/CameraOffer.h"
#include "platform/fs/Files.h"
#include "platform/fs/MoveFile.h"
#include "platform/fs/PathNames.h"
#include "platform/text/Ascii.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/core/Naming.h"
#include "tranzo/core/Trace.h"

namespace tranzo {
namespace {

using camlink::codeOf;
constexpr const char* kSource = "DcCtrl";

int logged(camlink::CamResult result) { return static_cast<int>(result); }

// The camera name without everything from its last dot.
std::string_view stemOf(std::string_view name) { return name.substr(0, name.rfind('.')); }

bool isDatedFolders(const SaveSettings& s) { return s.autoCreate == 1 && s.autoCreateType == 1; }

}  // namespace

WindowedFileSaver::WindowedFileSaver(camlink::ICamLink& link, camlink::IXifLib& xif, camlink::CamHandle handle,
                                     RunFeedback& feedback, const SaveSettings& settings,
                                     std::function<std::uint64_t(const std::string&)> freeBytes, WindowedRun& run)
    : link_(link), xif_(xif), handle_(handle), feedback_(feedback), settings_(settings),
      freeBytes_(std::move(freeBytes)), run_(run) {}

WindowedFileSaver::Outcome WindowedFileSaver::save(std::uint16_t fileNumber, unsigned total) {
    feedback_.updateProgress(fileNumber, total);
    if (feedback_.cancelled()) return Outcome::Cancelled;

    bool paired = false;
    if (!pairedWithPrevious(fileNumber, paired)) return Outcome::Stop;
    if (!enoughSpace(fileNumber)) return Outcome::Stop;

    ReceivedFile file;
    const camlink::CamResult result =
        receiveFile(link_, handle_, fileNumber, run_.temporaryFolder, kWindowedLog, "DcxtpReceiveWavDscFile", file);
    if (feedback_.cancelled()) return Outcome::Cancelled;

    switch (codeOf(result)) {
    case camlink::code::Ok: break;
    case camlink::code::AlreadyTransferred: return Outcome::Next;
    case camlink::code::NotMakerFormat: feedback_.message(kMsgForeignFormat); return Outcome::Stop;
    case camlink::code::StoppedByCamera: return Outcome::Stop;
    case camlink::code::LinkLost: feedback_.message(kMsgPcLink); return Outcome::Stop;
    default: feedback_.message(kMsgSaveFailed); return Outcome::Stop;
    }

    if (file.madeFile() && file.desc.kind != 3 && file.desc.kind != 6) return Outcome::Next;
    run_.previousName = file.cameraName();
    feedback_.updateProgress(fileNumber, total);
    return file.madeFile() ? saveMadeFile(fileNumber, file, paired) : saveFromMemory(fileNumber, file, paired);
}

bool WindowedFileSaver::pairedWithPrevious(std::uint16_t fileNumber, bool& paired) {
    paired = false;
    if (run_.previousName.empty()) return true;
    char name[camlink::kCameraNameSize] = {};
    const camlink::CamResult result = link_.DcxtpGetFileName(handle_, fileNumber, name);
    name[sizeof name - 1] = '\0';
    trace(kSource, __LINE__, "N:DcxtpGetFileName:result = %d:name = %s", logged(result), name);
    if (codeOf(result) != 0) {
        feedback_.message(kMsgNoConnection);
        return false;
    }
    paired = platform::ascii::equalsNoCase(stemOf(name), stemOf(run_.previousName));
    return true;
}

bool WindowedFileSaver::enoughSpace(std::uint16_t fileNumber) {
    // Asked of the destination folder itself: it may be a mount of its own.
    const std::uint64_t free = freeBytes_(settings_.saveFolder);
    if (free == 0) {
        feedback_.message(kMsgFolderAccess, settings_.saveFolder);
        return false;
    }
    std::uint64_t size = 0;
    const camlink::CamResult result = link_.DcxtpGetFileSize(handle_, fileNumber, &size);
    trace(kSource, __LINE__, "N:DcxtpGetFileSize:result = %d:id = %d", logged(result), fileNumber);
    if (codeOf(result) != 0) {
        feedback_.message(kMsgNoConnection);
        return false;
    }
    if (free < size) {
        feedback_.message(kMsgFolderAccess, settings_.saveFolder);
        return false;
    }
    return true;
}

WindowedFileSaver::Outcome WindowedFileSaver::saveMadeFile(std::uint16_t fileNumber, ReceivedFile& file,
                                                           bool paired) {
    trace(kSource, __LINE__, "N:get file:file = %s", file.cameraName().c_str());
    if (file.file.empty()) {  // a camera name that is no plain file name
        feedback_.message(kMsgSaveFailed);
        return Outcome::Stop;
    }
    if (!dateOnDisk(fileNumber, file.file.path())) return Outcome::Stop;
    camlink::XifDateTime inner{};
    if (isDatedFolders(settings_)) {
        const int result = xif_.GetXIFDateTimeFile(file.file.path().c_str(), &inner);
        trace(kSource, __LINE__, "N:GetXIFDateTimeFile:result = %d", result);
    }
    std::string folder;
    if (!folderOf(fileNumber, inner, folder)) return Outcome::Stop;

    const bool sound = file.desc.kind == 3;
    // A movie keeps the extension of its camera name (.MP4, .MOV, .AVI).
    const std::string extension = sound ? std::string(kSoundExtension) : extensionFor(file.cameraName(), kMovieExtension);
    const std::string target = paired ? pairedName(folder, "", extension, run_.lastSaved)
                                      : numberedName(folder, "", extension, sound ? kSoundPrefix : kMoviePrefix);
    if (target.empty()) {
        feedback_.message(kMsgFolderFull);
        return Outcome::Stop;
    }
    if (!moveInto(file.file, target)) return Outcome::Stop;
    saved(target, folder, paired);
    return Outcome::Next;
}

WindowedFileSaver::Outcome WindowedFileSaver::saveFromMemory(std::uint16_t fileNumber, ReceivedFile& file,
                                                             bool paired) {
    trace(kSource, __LINE__, "N:get Memory:file = %s", file.cameraName().c_str());
    const std::uint16_t kind = file.desc.kind;
    if ((kind == 3 || kind == 6) && !dateInMemory(fileNumber, file)) return Outcome::Stop;
    camlink::XifDateTime inner{};
    if (isDatedFolders(settings_)) {
        const int result = xif_.GetXIFDateTimeMem(&file.data, &file.desc.size, &inner);
        trace(kSource, __LINE__, "N:GetXIFDateTimeMem:result = %d", result);
    }
    // A sidecar goes beside the file it belongs to, whatever date it has.
    const bool sidecar = paired && !run_.lastSaved.empty() && camlink::isSidecarName(file.cameraName());
    std::string folder = run_.resultFolder;
    if (!sidecar && !folderOf(fileNumber, inner, folder)) return Outcome::Stop;

    ExtractedParts parts;
    if (!extract(file, parts)) return Outcome::Stop;
    file.freeData();

    ScratchFile* part = &parts.image;
    std::string target;
    switch (kind) {
    case 1:
    case 2:
    case 4:
    case 5:
        target = paired ? pairedName(folder, parts.image.path(), "", run_.lastSaved)
                        : numberedName(folder, parts.image.path(), "", kImagePrefix);
        break;
    case 3:
        part = &parts.sound;
        target = paired ? pairedName(folder, "", kSoundExtension, run_.lastSaved)
                        : numberedName(folder, "", kSoundExtension, kSoundPrefix);
        break;
    case 6:
        target = paired ? pairedName(folder, parts.image.path(), kMovieExtension, run_.lastSaved)
                        : numberedName(folder, parts.image.path(), kMovieExtension, kMoviePrefix);
        break;
    default:  // a sidecar takes its file's name, the rest the name the EXIF library gave it
        target = sidecar ? pairedName(folder, parts.image.path(), "", run_.lastSaved)
                         : unclashedName(folder, parts.imageName);
        break;
    }
    if (target.empty()) {
        feedback_.message(kMsgFolderFull);
        return Outcome::Stop;
    }
    if (!moveInto(*part, target)) return Outcome::Stop;
    saved(target, folder, paired);
    if (kind == 4 || kind == 5) {
        // The sound part goes beside its image under the same base name.
        if (!moveInto(parts.sound, pairedName(folder, "", kSoundExtension, target))) return Outcome::Stop;
    }
    return Outcome::Next;
}

bool WindowedFileSaver::extract(ReceivedFile& file, ExtractedParts& parts) {
    int result = extractParts(xif_, file, run_.temporaryFolder, kWindowedLog, parts);
    if (result == camlink::xif::NotOurImage) {
        // Not one of ours: the bytes are kept as they came, under a name of their own.
        ScratchFile written(numberedName(run_.temporaryFolder, file.cameraName(), "", kImagePrefix));
        if (written.empty()) {
            feedback_.message(kMsgFolderFull);
            return false;
        }
        const int write = xif_.WriteImageFile(file.data, file.desc.size, written.path().c_str());
        if (write == camlink::xif::FolderNotWritable || write == camlink::xif::AccessDenied) {
            feedback_.message(kMsgFolderAccess, run_.temporaryFolder);
            return false;
        }
        if (write != camlink::xif::Ok) return false;
        std::string name = platform::splitPath(written.path()).baseName + platform::splitPath(written.path()).extension;
        (file.desc.kind == 3 ? parts.sound : parts.image) = std::move(written);
        (file.desc.kind == 3 ? parts.soundName : parts.imageName) = std::move(name);
        result = camlink::xif::Ok;
    }
    switch (result) {
    case camlink::xif::Ok: break;
    case camlink::xif::FolderNotWritable:
    case camlink::xif::AccessDenied: feedback_.message(kMsgFolderAccess, run_.temporaryFolder); return false;
    case camlink::xif::NoMemory: feedback_.message(kMsgNoMemory); return false;
    case camlink::xif::NoFreeName: feedback_.message(kMsgFolderFull); return false;
    default: feedback_.message(kMsgSaveFailed); return false;
    }
    if (parts.imageName.empty() && parts.soundName.empty()) return false;
    const std::uint16_t kind = file.desc.kind;
    const bool needsSound = kind == 3 || kind == 4 || kind == 5;
    const bool needsImage = kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 6;
    // Other kinds keep their image under its own name, so they need one as well.
    const bool needsAnyImage = needsImage || !needsSound;
    if (parts.unsafeName() || (needsSound && parts.sound.empty()) || (needsAnyImage && parts.image.empty())) {
        feedback_.message(kMsgSaveFailed);
        return false;
    }
    return true;
}

bool WindowedFileSaver::dateInMemory(std::uint16_t fileNumber, ReceivedFile& file) {
    camlink::XifDateTime date{};
    const int result = xif_.GetXIFDateTimeMem(&file.data, &file.desc.size, &date);
    trace(kSource, __LINE__, "N:GetXIFDateTimeMem:result = %d", result);
    if (result != camlink::xif::NoDate) return true;
    if (!cameraDateOf(link_, handle_, fileNumber, kWindowedLog, date)) {
        feedback_.message(kMsgSaveFailed);
        return false;
    }
    xif_.SetXIFDateTimeMem(&file.data, &file.desc.size, &date);
    return true;
}

bool WindowedFileSaver::dateOnDisk(std::uint16_t fileNumber, const std::string& path) {
    camlink::XifDateTime date{};
    const int result = xif_.GetXIFDateTimeFile(path.c_str(), &date);
    trace(kSource, __LINE__, "N:GetXIFDateTimeFile:result = %d", result);
    if (result != camlink::xif::NoDate) return true;
    if (!cameraDateOf(link_, handle_, fileNumber, kWindowedLog, date)) {
        feedback_.message(kMsgSaveFailed);
        return false;
    }
    xif_.SetXIFDateTimeFile(path.c_str(), &date);
    return true;
}

bool WindowedFileSaver::folderOf(std::uint16_t fileNumber, const camlink::XifDateTime& inner, std::string& folder) {
    if (!isDatedFolders(settings_)) {
        folder = run_.saveFolder;
        return true;
    }
    CalendarDate date = calendarDateOf(inner);
    if (datedFolderName(date) == "00000000") {
        camlink::CalendarTime time{};
        const camlink::CamResult result = link_.DcxtpGetFileDate(handle_, fileNumber, &time);
        trace(kSource, __LINE__, "N:DcxtpGetFileDate:result = %d", logged(result));
        if (codeOf(result) != 0) {
            feedback_.message(kMsgSaveFailed);
            return false;
        }
        date = {time.yearsSince1900 + 1900, time.month + 1, time.dayOfMonth};
    }
    folder = datedFolder(settings_.saveFolder, date);
    return true;
}

bool WindowedFileSaver::moveInto(ScratchFile& part, const std::string& target) {
    // A move never replaces what is there: a taken name fails like any other move, and the
    // part goes from the temporary folder whatever happens.
    const platform::MoveResult result = platform::moveFile(part.path(), target);
    if (!result.ok()) {
        feedback_.message(kMsgFolderAccess, settings_.saveFolder);
        return false;
    }
    part.moved();
    return true;
}

void WindowedFileSaver::saved(const std::string& target, const std::string& folder, bool paired) {
    // A number that did not reach the store is used again by the next file, which then gets
    // the clash suffix; nothing is lost.
    if (!paired && !commitFileNumber(Mode::Windowed, nextFileNumber(Mode::Windowed)))
        trace(kSource, __LINE__, "N:SaveNumber not stored");
    run_.lastSaved = target;
    run_.resultFolder = folder;
    run_.savedAny = true;
    if (std::find(run_.savedFolders.begin(), run_.savedFolders.end(), folder) == run_.savedFolders.end())
        run_.savedFolders.push_back(folder);
}

}  // namespace tranzo
