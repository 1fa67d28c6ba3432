#pragma once
// Putting paths together and taking them apart, by their text alone (no file system access).
#include <string>
#include <string_view>

namespace platform {

// A path taken apart so that folder + baseName + extension gives the path back.
struct PathParts {
    std::string folder;     // up to and including the last '/'; empty for a bare name
    std::string baseName;   // the last component without its extension
    std::string extension;  // from the last dot of the last component, dot included; may be empty
};

// `folder` and `name` with exactly one '/' between them, however many either side brought.
// An empty folder gives `name` unchanged.
std::string joinPath(std::string_view folder, std::string_view name);

PathParts splitPath(std::string_view path);

}  // namespace platform
