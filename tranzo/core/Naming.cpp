/*
 * Builds the paths downloaded files are saved under, from a date or a running number plus an
 * extension, and steps past names already taken. numberedName and unclashedName go through
 * firstFree, which tries suffixes on one name; silent names have no suffix, so freeSilentNumber
 * moves on to another number instead. File names are not reserved on disk, so a file has to be in
 * place before the next name is chosen, or both could get the same one.
 */
#include "tranzo/core/Naming.h"

#include <algorithm>
#include <cstdio>

#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"
#include "platform/text/Ascii.h"

namespace tranzo {
namespace {

template <typename... Args>
std::string formatted(const char* pattern, Args... args) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
    // snprintf answers the length the whole text would need, which can exceed the buffer, so it is
    // capped at the 63 characters stored; a negative answer, an error, gives an empty text.
    return std::string(buffer, length < 0 ? 0 : std::min<std::size_t>(length, sizeof buffer - 1));
}

}  // namespace

std::string extensionFor(std::string_view source, std::string_view fixedExtension) {
    // Upper case, as the camera's own names are, also for a phone's ".heic".
    std::string extension = platform::ascii::upper(platform::splitPath(source).extension);
    return extension.empty() ? std::string(fixedExtension) : extension;
}

std::string numberText(std::uint32_t number) { return formatted(number < 10000 ? "%04u" : "%u", number); }

std::string datedFolderName(CalendarDate date) { return formatted("%04d%02d%02d", date.year, date.month, date.day); }

std::string saveFolderName(CalendarDate date, int counter) {
    return formatted("%04d%02d%02d_%03d", date.year, date.month, date.day, counter);
}

bool folderOfSave(const SaveSettings& settings, CalendarDate today, std::string& folder) {
    if (settings.autoCreate == 0) {
        folder = settings.saveFolder;
        return true;
    }
    if (settings.autoCreateType == 1) {
        folder.clear();
        return true;
    }
    if (settings.autoCreateType != 0) return false;
    // Takes the lowest counter without a folder: with _001 and _003 there, the save gets _002.
    for (int n = 1; n <= kMaxSuffix; ++n) {
        std::string candidate = platform::joinPath(settings.saveFolder, saveFolderName(today, n));
        if (platform::folderExists(candidate)) continue;
        (void)platform::createFolder(candidate);  // a failure shows when the move into it fails
        folder = std::move(candidate);
        return true;
    }
    return false;
}

std::string datedFolder(std::string_view saveFolder, CalendarDate date) {
    std::string folder = platform::joinPath(saveFolder, datedFolderName(date));
    if (!platform::folderExists(folder)) (void)platform::createFolder(folder);
    return folder;
}

namespace {

// `stem` + `extension` in `folder`, or the first free name with a clash suffix.
std::string firstFree(std::string_view folder, const std::string& stem, const std::string& extension) {
    std::string candidate = platform::joinPath(folder, stem + extension);
    if (!platform::fileExists(candidate)) return candidate;
    // With VIMG0001.JPG and VIMG0001_001.JPG there, k = 2 gives VIMG0001_002.JPG.
    for (int k = 1; k <= kMaxSuffix; ++k) {
        candidate = platform::joinPath(folder, stem + formatted("_%03d", k) + extension);
        if (!platform::fileExists(candidate)) return candidate;
    }
    return {};
}

}  // namespace

std::string numberedName(std::string_view folder, std::string_view source, std::string_view fixedExtension,
                         std::string_view prefix, std::uint32_t number) {
    const std::string extension = extensionFor(source, fixedExtension);
    if (extension.empty()) return {};
    return firstFree(folder, std::string(prefix) + numberText(number), extension);
}

std::string unclashedName(std::string_view folder, std::string_view name) {
    // The extension is not upper-cased here, unlike in numberedName.
    const platform::PathParts parts = platform::splitPath(name);
    return firstFree(folder, parts.baseName, parts.extension);
}

std::string pairedName(std::string_view folder, std::string_view source, std::string_view fixedExtension,
                       std::string_view lastSaved) {
    // A clash suffix carries over: a lastSaved of VIMG0001_001.JPG and a .WAV source give
    // VIMG0001_001.WAV, which keeps the two recognisable as a pair.
    return platform::joinPath(folder, platform::splitPath(lastSaved).baseName + extensionFor(source, fixedExtension));
}

std::string silentName(std::string_view folder, CalendarDate date, std::uint32_t number, std::string_view extension) {
    if (extension.empty()) return {};
    const std::string numbered = formatted(number < 10000 ? "VIMG%04u" : "VIMG%u", number);
    return platform::joinPath(folder, datedFolderName(date) + "-" + numbered + std::string(extension));
}

std::uint32_t freeSilentNumber(std::string_view folder, CalendarDate date, const std::vector<std::string>& extensions,
                               std::uint32_t next) {
    // One taken extension rules the number out for all of them, so that the parts of a file share
    // it: with next 7 and only the .WAV name of 7 there, .JPG and .WAV both move on to 8. With no
    // extensions nothing counts as taken and next comes back unchanged.
    const auto taken = [&](std::uint32_t number) {
        return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
            const std::string name = silentName(folder, date, number, extension);
            return platform::nameTaken(name);
        });
    };
    std::uint32_t number = next;
    while (taken(number)) ++number;  // ends: the folder holds far fewer names than there are numbers
    return number;
}

}  // namespace tranzo
