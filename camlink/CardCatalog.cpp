#include "camlink/CardCatalog.h"

#include <sys/stat.h>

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

namespace camlink {
namespace {

namespace fs = std::filesystem;

// A JPEG's EXIF block lies in its first segments, which never reach beyond this; most end
// within the first 64 KiB, those without a thumbnail within the first 4 KiB.
constexpr std::size_t kJpegHeaderBytes = 256 * 1024;
constexpr std::size_t kUsualJpegHeaderBytes = 64 * 1024;
constexpr std::size_t kShortJpegHeaderBytes = 4 * 1024;

// The entries of a folder in byte order of their names; dot files are left out.
std::vector<fs::directory_entry> sortedEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (isOfferedName(it->path().filename().string())) entries.push_back(*it);
    // All paths begin with the folder, so they sort as their names do.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().native() < b.path().native(); });
    return entries;
}

std::optional<fs::path> dcimFolder(const fs::path& root) {
    for (const auto& entry : sortedEntries(root)) {
        std::error_code error;
        if (isDcimName(entry.path().filename().string()) && entry.is_directory(error)) return entry.path();
    }
    return std::nullopt;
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

bool hasDcimFolder(const std::string& cameraFolder) { return dcimFolder(cameraFolder).has_value(); }

std::vector<CardFile> listCardFiles(const std::string& cameraFolder) {
    std::vector<CardFile> files;
    auto dcim = dcimFolder(cameraFolder);
    if (!dcim) return files;
    for (const auto& folder : sortedEntries(*dcim)) {
        std::error_code error;
        if (!folder.is_directory(error)) continue;
        std::vector<CardFile> found;
        std::vector<std::string> names;
        for (const auto& entry : sortedEntries(folder.path())) {
            struct stat st{};
            if (::stat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            std::string fileName = entry.path().filename().string();
            const NameKind kind = kindOfFile(entry.path().string(), fileName);
            found.push_back({entry.path().string(), cameraName(fileName), kind.kind, kind.makeFile, kind.keptAsIs,
                             std::nullopt, std::uint64_t(st.st_size), st.st_mtime});
            names.push_back(std::move(fileName));
        }
        std::vector<std::string> offered;
        for (std::size_t i : offerOrder(names)) {
            offered.push_back(names[i]);
            files.push_back(std::move(found[i]));
            if (auto owner = sidecarOwner(offered, offered.size() - 1))
                files.back().owner = files.size() - offered.size() + *owner;
        }
    }
    return files;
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
        if (file.keptAsIs || (file.kind != FileKind::JpegImage && file.kind != FileKind::TiffImage)) continue;
        std::optional<ImageTags> tags;
        if (file.kind == FileKind::JpegImage) {
            tags = jpegFileTags(file.path);
            if (i < dates.size() && !dates[i]) dates[i] = jpegDate(file, tags);
        } else if (std::vector<std::uint8_t> bytes; readFileBytes(file.path, bytes) == 0) {
            tags = readTiffTags(bytes);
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
