#include "camlink/XifFiles.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "camlink/FileBytes.h"
#include "camlink/Media.h"
#include "camlink/Riff.h"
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

// A block and the size the caller gives it; false when the size overstates the block.
bool usableBlock(MemHandle data, std::uint32_t size) { return data && size <= memSize(data); }

// Writes `length` bytes of a block from `offset` on as a file; where the block's bytes are still
// those of the file they were read from, the system copies them from there, and a block still
// waiting for its bytes is not filled.
int writeBlockPart(const std::string& path, MemHandle block, std::size_t offset, std::size_t length, bool exclusive) {
    const auto bytes = [block, offset, length]() -> std::span<const std::uint8_t> {
        const std::span<const std::uint8_t> all = memView(block);
        return offset + length <= all.size() ? all.subspan(offset, length) : std::span<const std::uint8_t>();
    };
    return writeFileFrom(path, length, bytes, exclusive, memOrigin(block), offset);
}

// Opens the file and, when it is a RIFF file (a sound or movie), hands `walk` its size and a
// reader at offsets, so that a long movie is read only where its chunks lie. 0 or the errno
// value; `riff` tells whether it was one.
int walkRiffFile(const std::string& path, bool& riff, const std::function<void(std::uint64_t, const ReadAt&)>& walk) {
    FileAtOffsets file;
    if (int error = file.open(path)) return error;
    std::uint8_t head[12];
    riff = file.read(0, head) && riffForm(head) != RiffForm::None;
    if (riff) {
        walk(file.size(), [&file](std::uint64_t offset, std::span<std::uint8_t> out) { return file.read(offset, out); });
    }
    return 0;
}

// The inner date of a file. 0 or the errno value.
int fileDate(const std::string& path, std::optional<XifDateTime>& date) {
    bool riff = false;
    if (int error = walkRiffFile(path, riff, [&date](std::uint64_t size, const ReadAt& read) {
            date = readRiffDate(size, read);
        }))
        return error;
    if (riff) return 0;
    std::vector<std::uint8_t> bytes;
    if (int error = readFileBytes(path, bytes)) return error;
    date = mediaDate(bytes);
    return 0;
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
    if (!data || !size || !date || !usableBlock(*data, *size)) return xif::BadArgument;
    auto found = blockDate(*data, *size);
    if (!found) return xif::NoDate;
    *date = *found;
    return xif::Ok;
}

int XifFiles::GetXIFDateTimeFile(const char* path, XifDateTime* date) {
    if (!platform::isUsable(path) || !date) return xif::BadArgument;
    std::optional<XifDateTime> found;
    if (int error = fileDate(path, found)) return readError(error);
    if (!found) return xif::NoDate;
    *date = *found;
    return xif::Ok;
}

int XifFiles::SetXIFDateTimeMem(MemHandle* data, std::uint32_t* size, const XifDateTime* date) {
    if (!data || !size || !date || !usableBlock(*data, *size)) return xif::BadArgument;
    std::vector<std::uint8_t> changed;
    try {
        const auto bytes = memView(*data).first(*size);
        changed.assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        return xif::NoMemory;
    }
    if (!setMediaDate(changed, *date)) return xif::BadData;
    if (changed.size() > UINT32_MAX) return xif::BadData;
    if (!memStore(*data, changed)) return xif::NoMemory;
    *size = static_cast<std::uint32_t>(changed.size());
    return xif::Ok;
}

int XifFiles::SetXIFDateTimeFile(const char* path, const XifDateTime* date) {
    if (!platform::isUsable(path) || !date) return xif::BadArgument;
    bool riff = false, writable = true;
    if (int error = walkRiffFile(path, riff, [&writable](std::uint64_t size, const ReadAt& read) {
            writable = riffDateWritable(size, read);
        }))
        return readError(error);
    if (!writable) return xif::BadData;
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
    if (!usableBlock(data, size)) return xif::BadArgument;
    const MediaLayout layout = blockLayout(data, size);
    if (layout.form == MediaForm::Unknown) return xif::NotOurImage;

    // A folder that is missing or no folder is found out by the first write (FolderNotWritable).
    for (int number = 1; number <= kLastExtractNumber; ++number) {
        char base[16];
        std::snprintf(base, sizeof base, "XIF%04d", number);
        std::string image = layout.soundAt == 0 ? "" : base + std::string(extensionOf(layout.form));
        std::string sound = layout.soundAt == size ? "" : base + std::string(".WAV");
        if (!image.empty()) {
            int error = writeBlockPart(platform::joinPath(folder, image), data, 0, layout.soundAt, true);
            if (error == EEXIST) continue;
            if (error) return xifWriteError(error);
        }
        if (!sound.empty()) {
            int error = writeBlockPart(platform::joinPath(folder, sound), data, layout.soundAt, size - layout.soundAt, true);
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
    if (!platform::isUsable(path) || !usableBlock(data, size)) return xif::BadArgument;
    if (int error = writeBlockPart(path, data, 0, size, false)) return xifWriteError(error);
    return xif::Ok;
}

int XifFiles::ReadFileToMemory(const char* folder, const char* name, std::uint32_t, MemHandle* data,
                               std::uint32_t* size) {
    if (!folder || !platform::isUsable(name) || !data || !size) return xif::BadArgument;
    MemHandle block = nullptr;
    if (int error = readFileBlock(platform::joinPath(folder, name), block)) return readError(error);
    *data = block;
    *size = static_cast<std::uint32_t>(memSize(block));
    return xif::Ok;
}

}  // namespace camlink
