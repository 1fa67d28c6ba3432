/*
 * Moves what the camera and EXIF libraries hand back as raw buffers and file names into objects
 * that release it. receiveFile comes first and can leave a memory block or a made file;
 * extractParts or keepAsItCame then turns the block into files owned by ExtractedParts.
 * receiveFile and extractParts take ownership whatever the result code says, so what a failed call
 * left behind is released too.
 */
#include "tranzo/core/ReceivedFile.h"

#include <cstring>

#include "platform/fs/PathNames.h"
#include "tranzo/core/Trace.h"

namespace tranzo {
namespace {

// The length is bounded because a name that fills its buffer has no terminator.
std::string textOf(const char* buffer, std::size_t size) { return std::string(buffer, ::strnlen(buffer, size)); }

}  // namespace

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

CalendarDate calendarDateOf(const camlink::XifDateTime& date) { return {date.year, date.month, date.day}; }

void ReceivedFile::freeData() {
    camlink::memFree(data);
    data = nullptr;
}

std::string ReceivedFile::cameraName() const { return textOf(name, sizeof name); }

camlink::CamResult receiveFile(camlink::ICamLink& link, camlink::CamHandle handle, std::uint16_t fileNumber,
                               const std::string& temporaryFolder, EngineLog log, const char* operation,
                               ReceivedFile& file) {
    file.desc = camlink::DscFileDesc{};
    file.desc.fileNumber = fileNumber;
    // The library writes the name straight into file, so file must stay in place during the call.
    file.desc.name = file.name;
    const camlink::CamResult result = link.DcxtpReceiveDscFile(handle, &file.desc, 0, 0, temporaryFolder.c_str());
    trace(log.source, __LINE__, "%s:%s:result = %d", log.tag, operation, static_cast<int>(result));
    trace(log.source, __LINE__, "N:wMakeFileFlg=%d", file.desc.makeFile);
    file.data = file.desc.data;
    // The block now belongs to file.data alone; a second pointer to it in desc would go stale once
    // freeData() has run.
    file.desc.data = nullptr;
    const std::string name = file.cameraName();
    if (file.madeFile() && isPlainName(name)) file.file = ScratchFile(platform::joinPath(temporaryFolder, name));
    return result;
}

bool cameraDateOf(camlink::ICamLink& link, camlink::CamHandle handle, std::uint16_t fileNumber, EngineLog log,
                  camlink::XifDateTime& date) {
    camlink::CalendarTime time{};
    const camlink::CamResult result = link.DcxtpGetFileDate(handle, fileNumber, &time);
    trace(log.source, __LINE__, "%s:DcxtpGetFileDate:result = %d", log.tag, static_cast<int>(result));
    if (camlink::isFileDateUnreadable(camlink::codeOf(result))) return false;
    // The call counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1; the day
    // needs no shift.
    date.year = static_cast<std::uint16_t>(time.yearsSince1900 + 1900);
    date.month = static_cast<std::uint8_t>(time.month + 1);
    date.day = static_cast<std::uint8_t>(time.dayOfMonth);
    date.hour = static_cast<std::uint8_t>(time.hour);
    date.minute = static_cast<std::uint8_t>(time.minute);
    date.second = static_cast<std::uint8_t>(time.second);
    return true;
}

int extractParts(camlink::IXifLib& xif, const ReceivedFile& file, const std::string& temporaryFolder, EngineLog log,
                 ExtractedParts& parts) {
    char image[camlink::kPathBufferSize] = {};
    char sound[camlink::kPathBufferSize] = {};
    const int result = xif.ExtractXIFFromMem(file.data, file.desc.size, temporaryFolder.c_str(), image, sound);
    trace(log.source, __LINE__, "%s:ExtractXIFFromMem:result = %d", log.tag, result);
    parts.imageName = textOf(image, sizeof image);
    parts.soundName = textOf(sound, sizeof sound);
    // A refused name stays in imageName while image stays empty, which is how unsafeName() tells
    // it from a part that was not written.
    if (isPlainName(parts.imageName)) parts.image = ScratchFile(platform::joinPath(temporaryFolder, parts.imageName));
    if (isPlainName(parts.soundName)) parts.sound = ScratchFile(platform::joinPath(temporaryFolder, parts.soundName));
    return result;
}

int keepAsItCame(camlink::IXifLib& xif, const ReceivedFile& file, ScratchFile written, ExtractedParts& parts) {
    const int result = xif.WriteImageFile(file.data, file.desc.size, written.path().c_str());
    // written is held by value, so on this return its destructor removes whatever reached the
    // disk.
    if (result != camlink::xif::Ok) return result;
    const platform::PathParts name = platform::splitPath(written.path());
    const bool sound = file.kind() == camlink::FileKind::Sound;
    (sound ? parts.soundName : parts.imageName) = name.baseName + name.extension;
    (sound ? parts.sound : parts.image) = std::move(written);
    return result;
}

}  // namespace tranzo
