#include "camlink/CardCatalog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>

#include "camlink/Dates.h"
#include "camlink/FileBytes.h"
#include "camlink/Formats.h"
#include "camlink/Jpeg.h"
#include "camlink/Media.h"
#include "camlink/Riff.h"
#include "camlink/TextBuffer.h"
#include "camlink/Tiff.h"
#include "camlink/XifFiles.h"
#include "platform/fs/UniqueFd.h"

namespace camlink {
namespace {

namespace fs = std::filesystem;

// A JPEG's EXIF block lies in its first segments, which never reach beyond this; most end
// within the first 64 KiB, those without a thumbnail within the first 4 KiB.
constexpr std::size_t kJpegHeaderBytes = 256 * 1024;
constexpr std::size_t kUsualJpegHeaderBytes = 64 * 1024;
constexpr std::size_t kShortJpegHeaderBytes = 4 * 1024;

// An entry of a folder as it is itself: a symbolic link is a link, whatever it points at.
struct Entry {
    std::string name;
    struct stat st{};
};

// The entries of the folder open as `folderFd` in byte order of their names; dot files are left out.
std::vector<Entry> entriesOf(int folderFd) {
    std::vector<Entry> entries;
    DIR* dir = ::fdopendir(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return entries;
    while (const dirent* found = ::readdir(dir)) {
        Entry entry{found->d_name};
        if (isOfferedName(entry.name) && ::fstatat(folderFd, found->d_name, &entry.st, AT_SYMLINK_NOFOLLOW) == 0)
            entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// A real folder below the one open as `parentFd`, never reached through a symbolic link.
platform::UniqueFd openRealFolder(int parentFd, const std::string& name) {
    return platform::UniqueFd(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The DCIM folder of a camera folder (itself maybe a mount point, but no link) and its path.
platform::UniqueFd openDcim(const std::string& root, std::string& path) {
    platform::UniqueFd rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd) return platform::UniqueFd();
    for (const Entry& entry : entriesOf(rootFd.get())) {
        if (!isDcimName(entry.name) || !S_ISDIR(entry.st.st_mode)) continue;
        if (platform::UniqueFd dcim = openRealFolder(rootFd.get(), entry.name)) {
            path = (fs::path(root) / entry.name).string();
            return dcim;
        }
    }
    return platform::UniqueFd();
}

void reportSkipped(const SkippedEntry& report, const std::string& path, const struct stat& st) {
    if (report) report(path, S_ISLNK(st.st_mode) ? "a symbolic link" : "not a regular file");
}

// The EXIF tags in the first segments of a JPEG file; none when they cannot be read or do not
// parse. A short header is read first, then the usual one, the longest only when that is not
// enough: a card without a camera id has each of its images looked at.
std::optional<ImageTags> jpegFileTags(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t length : {kShortJpegHeaderBytes, kUsualJpegHeaderBytes, kJpegHeaderBytes}) {
        if (readFileStart(path, length, bytes) != 0) return std::nullopt;
        if (auto tags = readJpegTags(bytes)) return tags;
        if (bytes.size() < length) break;  // that was the whole file
    }
    return std::nullopt;
}

XifDateTime jpegDate(const CardFile& file, const std::optional<ImageTags>& tags) {
    const std::optional<XifDateTime> inner = tags ? tags->date() : std::nullopt;
    return inner.value_or(fromFileTime(file.modified));
}

std::optional<XifDateTime> innerDate(const CardFile& file) {
    std::optional<XifDateTime> date;
    if (innerFileDate(file.path, date, file.keptAsIs) != 0) return std::nullopt;
    return date;
}

// The kind of a file by its name, else by its first bytes.
NameKind kindOfFile(const std::string& path, const std::string& fileName) {
    NameKind kind = kindOfName(fileName);
    if (kind.known) return kind;
    std::vector<std::uint8_t> head;
    if (readFileStart(path, kFormHeadBytes, head) != 0) return kind;
    return kindOfContent(head);
}

}  // namespace

bool hasDcimFolder(const std::string& cameraFolder) {
    std::string path;
    return openDcim(cameraFolder, path).valid();
}

std::vector<CardFile> listCardFiles(const std::string& cameraFolder, const SkippedEntry& skipped) {
    std::vector<CardFile> files;
    std::string dcimPath;
    const platform::UniqueFd dcim = openDcim(cameraFolder, dcimPath);
    if (!dcim) return files;
    // Each level is opened from the one above it without following a link, so that nothing
    // outside the card is ever listed, whatever the card's file system can hold.
    for (const Entry& folder : entriesOf(dcim.get())) {
        const std::string folderPath = (fs::path(dcimPath) / folder.name).string();
        platform::UniqueFd folderFd;
        if (S_ISDIR(folder.st.st_mode)) folderFd = openRealFolder(dcim.get(), folder.name);
        if (!folderFd) {
            // A plain file beside the folders is no picture of the camera's; anything else is told.
            if (!S_ISREG(folder.st.st_mode)) reportSkipped(skipped, folderPath, folder.st);
            continue;
        }
        std::vector<CardFile> found;
        std::vector<std::string> names;
        for (const Entry& entry : entriesOf(folderFd.get())) {
            const std::string path = (fs::path(folderPath) / entry.name).string();
            if (!S_ISREG(entry.st.st_mode)) {
                reportSkipped(skipped, path, entry.st);
                continue;
            }
            const NameKind kind = kindOfFile(path, entry.name);
            found.push_back({path, cameraName(entry.name), kind.kind, kind.makeFile, kind.keptAsIs, std::nullopt,
                             std::uint64_t(entry.st.st_size), entry.st.st_mtime, std::uint64_t(entry.st.st_dev),
                             std::uint64_t(entry.st.st_ino)});
            names.push_back(entry.name);
        }
        const std::size_t folderStart = files.size();
        std::vector<std::string> offered;
        for (std::size_t i : offerOrder(names)) {
            offered.push_back(names[i]);
            files.push_back(std::move(found[i]));
        }
        for (std::size_t i = 0; i < offered.size(); ++i)
            if (auto owner = sidecarOwner(offered, i)) files[folderStart + i].owner = folderStart + *owner;
    }
    return files;
}

int openCardFile(const CardFile& file, FileAtOffsets& out) {
    FileAtOffsets opened;
    if (int error = opened.open(file.path, UINT64_MAX)) return error;
    // Still the entry that was listed: not a link, nor reached through a folder swapped for one.
    if (opened.origin().device != file.device || opened.origin().inode != file.inode) return ELOOP;
    out = std::move(opened);
    return 0;
}

XifDateTime cardFileDate(const CardFile& file) {
    if (file.kind == FileKind::JpegImage) return jpegDate(file, jpegFileTags(file.path));
    return innerDate(file).value_or(fromFileTime(file.modified));
}

XifDateTime cardFileDate(const CardFile& file, std::span<const std::uint8_t> start, bool whole) {
    if (file.kind != FileKind::JpegImage) return cardFileDate(file);
    // No more than jpegFileTags would look at, so that both find the same date.
    if (start.size() > kJpegHeaderBytes) {
        start = start.first(kJpegHeaderBytes);
        whole = false;
    }
    std::optional<ImageTags> tags = readJpegTags(start);
    if (!tags && !whole) return cardFileDate(file);
    return jpegDate(file, tags);
}

std::optional<std::string> exifCameraId(const std::vector<CardFile>& files, CardFileDates& dates) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        const CardFile& file = files[i];
        // Pictures kept as they came (raws, DNG, HEIF, ...) do not name the camera: a card's
        // key stays what it was before they were known, so its comparing date still holds.
        if (file.keptAsIs || (file.kind != FileKind::JpegImage && file.kind != FileKind::TiffImage)) continue;
        std::optional<ImageTags> tags;
        if (file.kind == FileKind::JpegImage) {
            tags = jpegFileTags(file.path);
            if (i < dates.size() && !dates[i]) dates[i] = jpegDate(file, tags);
        } else if (FileAtOffsets opened; openCardFile(file, opened) == 0) {
            // A TIFF, at its IFDs wherever they lie.
            tags = readTiffTags(opened.size(), opened.reader());
        }
        if (!tags || (tags->make.empty() && tags->model.empty())) continue;
        // Models often repeat the maker's name; say it once.
        std::string id = tags->model.rfind(tags->make, 0) == 0 ? tags->model : tags->make + " " + tags->model;
        while (!id.empty() && id.back() == ' ') id.pop_back();
        while (!id.empty() && id.front() == ' ') id.erase(id.begin());
        if (!id.empty()) return std::string(cutText(id, kIdSize - 1));
    }
    return std::nullopt;
}

}  // namespace camlink
