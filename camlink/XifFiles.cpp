#include "camlink/XifFiles.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "camlink/FileBytes.h"
#include "camlink/Media.h"
#include "camlink/TextBuffer.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"

namespace camlink {
namespace {

constexpr int kLastExtractNumber = 9999;

int readError(int error) {
    switch (error) {
    case ENOENT: case ENOTDIR: return xif::FileNotFound;
    case EACCES: case EPERM: return xif::AccessDenied;
    case ENOMEM: return xif::NoMemory;
    default: return xif::ReadFailed;
    }
}

// The bytes of a block as the caller describes them; none when the size overstates the block.
std::optional<std::span<const std::uint8_t>> blockBytes(MemHandle data, std::uint32_t size) {
    if (!data || size > memSize(data)) return std::nullopt;
    return std::span<const std::uint8_t>(memLock(data), size);
}

const char* extensionOf(MediaForm form) {
    switch (form) {
    case MediaForm::Jpeg: return ".JPG";
    case MediaForm::Tiff: return ".TIF";
    case MediaForm::Avi: return ".AVI";
    case MediaForm::Wave: return ".WAV";
    case MediaForm::Unknown: break;
    }
    return "";
}

}  // namespace

int xifWriteError(int error) {
    switch (error) {
    case EACCES: case EPERM: case EROFS: return xif::AccessDenied;
    case ENOMEM: return xif::NoMemory;
    default: return xif::FolderNotWritable;
    }
}

int XifFiles::GetXIFDateTimeMem(MemHandle* data, std::uint32_t* size, XifDateTime* date) {
    if (!data || !size || !date) return xif::BadArgument;
    auto bytes = blockBytes(*data, *size);
    if (!bytes) return xif::BadArgument;
    auto found = mediaDate(*bytes);
    if (!found) return xif::NoDate;
    *date = *found;
    return xif::Ok;
}

int XifFiles::GetXIFDateTimeFile(const char* path, XifDateTime* date) {
    if (!platform::isUsable(path) || !date) return xif::BadArgument;
    std::vector<std::uint8_t> bytes;
    if (int error = readFileBytes(path, bytes)) return readError(error);
    auto found = mediaDate(bytes);
    if (!found) return xif::NoDate;
    *date = *found;
    return xif::Ok;
}

int XifFiles::SetXIFDateTimeMem(MemHandle* data, std::uint32_t* size, const XifDateTime* date) {
    if (!data || !size || !date) return xif::BadArgument;
    auto bytes = blockBytes(*data, *size);
    if (!bytes) return xif::BadArgument;
    std::vector<std::uint8_t> changed;
    try {
        changed.assign(bytes->begin(), bytes->end());
    } catch (const std::bad_alloc&) {
        return xif::NoMemory;
    }
    if (!setMediaDate(changed, *date)) return xif::BadData;
    if (changed.size() > UINT32_MAX) return xif::BadData;
    if (changed.size() > memSize(*data) && !memResize(*data, changed.size())) return xif::NoMemory;
    std::copy(changed.begin(), changed.end(), memLock(*data));
    *size = static_cast<std::uint32_t>(changed.size());
    return xif::Ok;
}

int XifFiles::SetXIFDateTimeFile(const char* path, const XifDateTime* date) {
    if (!platform::isUsable(path) || !date) return xif::BadArgument;
    std::vector<std::uint8_t> bytes;
    if (int error = readFileBytes(path, bytes)) return readError(error);
    if (!setMediaDate(bytes, *date)) return xif::BadData;
    if (int error = replaceFileBytes(path, bytes)) return xifWriteError(error);
    return xif::Ok;
}

int XifFiles::ExtractXIFFromMem(MemHandle data, std::uint32_t size, const char* folder, char* imageName,
                                char* soundName) {
    if (!platform::isUsable(folder) || !imageName || !soundName) return xif::BadArgument;
    copyToBuffer(imageName, kPathBufferSize, "");
    copyToBuffer(soundName, kPathBufferSize, "");
    auto bytes = blockBytes(data, size);
    if (!bytes) return xif::BadArgument;
    MediaParts parts = splitMedia(*bytes);
    if (parts.form == MediaForm::Unknown) return xif::NotOurImage;
    if (!platform::folderExists(folder)) return xif::FolderNotWritable;

    for (int number = 1; number <= kLastExtractNumber; ++number) {
        char base[16];
        std::snprintf(base, sizeof base, "XIF%04d", number);
        std::string image = parts.image.empty() ? "" : base + std::string(extensionOf(parts.form));
        std::string sound = parts.sound.empty() ? "" : base + std::string(".WAV");
        if (!image.empty()) {
            int error = writeFileBytes(platform::joinPath(folder, image), parts.image, true);
            if (error == EEXIST) continue;
            if (error) return xifWriteError(error);
        }
        if (!sound.empty()) {
            int error = writeFileBytes(platform::joinPath(folder, sound), parts.sound, true);
            if (error) {
                if (!image.empty()) std::remove(platform::joinPath(folder, image).c_str());
                if (error == EEXIST) continue;
                return xifWriteError(error);
            }
        }
        copyToBuffer(imageName, kPathBufferSize, image);
        copyToBuffer(soundName, kPathBufferSize, sound);
        return xif::Ok;
    }
    return xif::NoFreeName;
}

int XifFiles::WriteImageFile(MemHandle data, std::uint32_t size, const char* path) {
    if (!platform::isUsable(path)) return xif::BadArgument;
    auto bytes = blockBytes(data, size);
    if (!bytes) return xif::BadArgument;
    if (int error = writeFileBytes(path, *bytes, false)) return xifWriteError(error);
    return xif::Ok;
}

int XifFiles::ReadFileToMemory(const char* folder, const char* name, std::uint32_t, MemHandle* data,
                               std::uint32_t* size) {
    if (!folder || !platform::isUsable(name) || !data || !size) return xif::BadArgument;
    std::vector<std::uint8_t> bytes;
    if (int error = readFileBytes(platform::joinPath(folder, name), bytes)) return readError(error);
    MemHandle block = memAllocCopy(bytes);
    if (!block) return xif::NoMemory;
    *data = block;
    *size = static_cast<std::uint32_t>(bytes.size());
    return xif::Ok;
}

}  // namespace camlink
