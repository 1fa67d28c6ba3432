#pragma once
// Where downloaded files go and what they are called. Windowed mode numbers files per kind
// ("VIMG0001.JPG") into the destination, a folder per shooting date or a folder per save;
// silent mode names them by date and number straight into its destination.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tranzo/core/Settings.h"

namespace tranzo {

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
};

// Prefixes of the windowed names by kind.
inline constexpr std::string_view kImagePrefix = "VIMG";
inline constexpr std::string_view kSoundPrefix = "VSOU";
inline constexpr std::string_view kMoviePrefix = "VMOV";
inline constexpr std::string_view kSoundExtension = ".WAV";
inline constexpr std::string_view kMovieExtension = ".AVI";  // a movie whose name has no extension
inline constexpr int kMaxSuffix = 999;  // clash suffixes and per-save folders of one day

// "%04u" below 10000, "%u" from there on.
std::string numberText(std::uint32_t number);

// "20240131": a folder per shooting date.
std::string datedFolderName(CalendarDate date);
// "20240131_007": a folder per save.
std::string saveFolderName(CalendarDate date, int counter);

// The folder the whole save goes into: the destination itself, nothing yet (empty, when
// each file gets its dated folder), or a new per-save folder of `today`. False when all 999
// per-save folders of the day exist or the folder type is unknown.
bool folderOfSave(const SaveSettings& settings, CalendarDate today, std::string& folder);
// The dated folder of a file below the destination, created when missing. Creation
// failures show up later, when the move into it fails.
std::string datedFolder(std::string_view saveFolder, CalendarDate date);

// Windowed: prefix + the text of `number` + extension in `folder`, with "_001".."_999" before
// the extension on a clash. The extension is that of `source` in upper case, else
// `fixedExtension`. Empty when there is no extension or all 999 suffixes are taken.
std::string numberedName(std::string_view folder, std::string_view source, std::string_view fixedExtension,
                         std::string_view prefix, std::uint32_t number);
// Windowed: the base name of `lastSaved` with this file's extension, for a file that
// belongs to the one saved before it (a sound memo of an image).
std::string pairedName(std::string_view folder, std::string_view source, std::string_view fixedExtension,
                       std::string_view lastSaved);
// Windowed: `name` in `folder`, or on a clash the first free name with "_001".."_999" before
// its extension; empty when all are taken.
std::string unclashedName(std::string_view folder, std::string_view name);
// The extension of `source` (from its last dot) in upper case, else `fixedExtension`.
std::string extensionFor(std::string_view source, std::string_view fixedExtension);

// Silent: "20240131-VIMG0007.JPG" for the date, silent file number and extension; empty when
// there is no extension.
std::string silentName(std::string_view folder, CalendarDate date, std::uint32_t number, std::string_view extension);
// The number of a silent file whose parts have `extensions`: `next` (the next silent number), or
// the first one after it whose names are all free in `folder`. A name is taken when a run was
// stopped between its move and its number's commit, or when the numbers were lost; moving on
// keeps every later run from stopping there, and no file is ever overwritten.
std::uint32_t freeSilentNumber(std::string_view folder, CalendarDate date, const std::vector<std::string>& extensions,
                               std::uint32_t next);

}  // namespace tranzo
