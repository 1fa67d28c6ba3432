#include "camlink/XifFiles.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "camlink/ByteOrder.h"
#include "camlink/ExivDates.h"
#include "camlink/FileBytes.h"
#include "camlink/Formats.h"
#include "camlink/IsoBoxes.h"
#include "camlink/Jpeg.h"
#include "camlink/Media.h"
#include "camlink/Riff.h"
#include "camlink/TextBuffer.h"
#include "platform/fs/FdIo.h"
#include "platform/fs/Files.h"
#include "platform/fs/UniqueFd.h"
#include "platform/fs/PathNames.h"

namespace camlink {
namespace {

constexpr int kLastExtractNumber = 9999;
// A JPEG's EXIF block lies in its first segments, which never reach beyond this.
constexpr std::size_t kJpegTagBytes = 256 * 1024;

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
// those of the file they were read from, the system copies them from there (or, all of a
// scratch file's, names that file), and a block still waiting for its bytes is not filled.
int writeBlockPart(const std::string& path, MemHandle block, std::size_t offset, std::size_t length, bool exclusive) {
    if (const FileOrigin* origin = memOrigin(block); origin && origin->scratch && offset == 0 && length == origin->size) {
        FileOrigin taken = *origin;
        if (linkScratchFile(taken, path) == 0) {
            memKeepOrigin(block, taken);
            return 0;
        }
    }
    const auto bytes = [block, offset, length]() -> std::span<const std::uint8_t> {
        const std::span<const std::uint8_t> all = memView(block);
        return offset + length <= all.size() ? all.subspan(offset, length) : std::span<const std::uint8_t>();
    };
    return writeFileFrom(path, length, bytes, exclusive, memOrigin(block), offset);
}

// Opens a card file and tells its form by its first bytes. 0 or the errno value.
int openWithForm(const std::string& path, FileAtOffsets& file, ContentForm& form) {
    if (int error = file.open(path, UINT64_MAX)) return error;
    std::uint8_t head[kFormHeadBytes] = {};
    const auto headSize = static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), sizeof head));
    if (!file.read(0, std::span(head, headSize))) return EIO;
    form = contentFormOf(std::span(head, headSize));
    return 0;
}

}  // namespace

int innerFileDate(const std::string& path, std::optional<XifDateTime>& date, bool keptAsIs) {
    FileAtOffsets file;
    ContentForm form{};
    if (int error = openWithForm(path, file, form)) return error;
    switch (form) {
    case ContentForm::Wave:
    case ContentForm::Avi: date = readRiffDate(file.size(), file.reader()); return 0;
    case ContentForm::IsoMovie: date = readIsoMovieDate(file.size(), file.reader()); return 0;
    case ContentForm::MpegTs: return 0;
    default: break;
    }
    // An image's date lies in its tags: a JPEG keeps them in its first segments, the other forms
    // within the bytes exiv2 is given. A JPEG without a date there may have one in its sound
    // part, which the whole image tells; a long image is never read whole for it.
    if (form == ContentForm::Jpeg && !keptAsIs) {
        std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), kJpegTagBytes)));
        if (!file.read(0, head)) return EIO;
        if (auto tags = readJpegTags(head); tags && tags->date()) {
            date = tags->date();
            return 0;
        }
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), kExivByteCap)));
    if (!file.read(0, bytes)) return EIO;
    date = mediaDate(bytes);
    return 0;
}

namespace {

// Whether a date may be written into the opened file, judged before it is read whole: never
// into a form kept as it is, and into a sound or movie only where its chunk headers leave room
// that reads back.
bool dateWritable(const FileAtOffsets& file, ContentForm form) {
    if (isKeptAsIs(form)) return false;
    if (form != ContentForm::Wave && form != ContentForm::Avi) return true;
    return riffDateWritable(file.size(), file.reader());
}

// Sounds and movies longer than this are given their date where they lie, never read whole.
constexpr std::uint64_t kInPlaceBytes = 16 << 20;

// Writes the date into a long RIFF file in place: over the date chunk, or as a new chunk
// appended after the form, whose size field is set only once the chunk is there (until then
// readers see the old form whole). None where that cannot be done (a short file, not RIFF,
// bytes after the form): the whole file is rewritten then.
std::optional<int> setRiffDateInPlace(const std::string& path, const FileAtOffsets& file, const XifDateTime& date) {
    if (file.size() <= kInPlaceBytes) return std::nullopt;
    const std::optional<RiffDateChange> change = riffDateChange(file.size(), file.reader(), date);
    if (!change) return xif::BadData;
    if (change->inserted && change->at != file.size()) return std::nullopt;
    platform::UniqueFd out(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!out) return xifWriteError(errno);
    platform::FileResult written =
        platform::writeAllAt(out.get(), change->bytes.data(), change->bytes.size(), static_cast<off_t>(change->at));
    if (written.ok() && change->inserted) {
        std::uint8_t formSize[4];
        kLittleEndian.put32(formSize, 0, change->formSize);
        written = platform::writeAllAt(out.get(), formSize, sizeof formSize, 4);
    }
    if (const platform::FileResult closed = out.close(); written.ok()) written = closed;
    return written.ok() ? xif::Ok : xifWriteError(written.error);
}

const char* extensionOf(MediaForm form) {
    switch (form) {
    case MediaForm::Jpeg: return ".JPG";
    case MediaForm::Tiff: return ".TIF";
    case MediaForm::Avi: return ".AVI";
    case MediaForm::Wave: return ".WAV";
    case MediaForm::Unknown:
    case MediaForm::Kept: break;
    }
    return "";
}

}  // namespace

// Errors not listed, such as ENOENT for a missing folder, count as FolderNotWritable.
int xifWriteError(int error) {
    switch (error) {
    case EACCES: case EPERM: case EROFS: return xif::AccessDenied;
    case ENOMEM: return xif::NoMemory;
    default: return xif::FolderNotWritable;
    }
}

int XifFiles::GetXIFDateTimeMem(MemHandle* data, std::uint32_t* size, XifDateTime* date) {
    // The block check comes last because it needs the pointers dereferenced.
    if (!data || !size || !date || !usableBlock(*data, *size)) return xif::BadArgument;
    auto found = blockDate(*data, *size);
    if (!found) return xif::NoDate;
    *date = *found;
    return xif::Ok;
}

int XifFiles::GetXIFDateTimeFile(const char* path, XifDateTime* date) {
    if (!platform::isUsable(path) || !date) return xif::BadArgument;
    std::optional<XifDateTime> found;
    if (int error = innerFileDate(path, found)) return readError(error);
    if (!found) return xif::NoDate;
    *date = *found;
    return xif::Ok;
}

int XifFiles::SetXIFDateTimeMem(MemHandle* data, std::uint32_t* size, const XifDateTime* date) {
    if (!data || !size || !date || !usableBlock(*data, *size)) return xif::BadArgument;
    if (memKeptAsIs(*data)) return xif::BadData;
    // A long block still waiting for its bytes is not read into memory for a date: its bytes
    // stay as they are, to be copied from their file.
    if (*size > kInPlaceBytes && memHead(*data).size() < memSize(*data)) return xif::BadData;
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
    FileAtOffsets file;
    ContentForm form{};
    if (int error = openWithForm(path, file, form)) return readError(error);
    if (!dateWritable(file, form)) return xif::BadData;  // not even read whole
    if (const std::optional<int> changed = setRiffDateInPlace(path, file, *date)) return *changed;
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
    if (layout.form == MediaForm::Unknown || layout.form == MediaForm::Kept) return xif::NotOurImage;

    // A folder that is missing or no folder is found out by the first write (FolderNotWritable).
    const unsigned first = extractCalls_.fetch_add(1, std::memory_order_relaxed);
    for (int tried = 0; tried < kLastExtractNumber; ++tried) {
        const int number = static_cast<int>((first + static_cast<unsigned>(tried)) % kLastExtractNumber) + 1;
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
    // Read into a local handle, so a failed read leaves *data and *size alone. On success the
    // block passes to the caller; nothing here frees it.
    if (int error = readFileBlock(platform::joinPath(folder, name), block)) return readError(error);
    *data = block;
    *size = static_cast<std::uint32_t>(memSize(block));
    return xif::Ok;
}

}  // namespace camlink
