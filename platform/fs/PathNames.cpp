/*
 * Joins and splits paths as plain text, with no clean-up of "." or ".." parts.
 */
#include "platform/fs/PathNames.h"

namespace platform {

std::string joinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    const auto folderEnd = folder.find_last_not_of('/');
    const auto nameStart = name.find_first_not_of('/');
    // A folder made only of slashes shrinks to nothing here, so "/" and "x" give "/x".
    std::string joined(folderEnd == std::string_view::npos ? std::string_view() : folder.substr(0, folderEnd + 1));
    joined += '/';
    if (nameStart != std::string_view::npos) joined += name.substr(nameStart);
    return joined;
}

PathParts splitPath(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view name = path.substr(nameStart);
    // "/a/b.tar.gz" splits into "/a/", "b.tar" and ".gz"; ".profile" has an empty base name and is
    // all extension.
    const auto dot = name.rfind('.');
    const std::size_t extensionStart = dot == std::string_view::npos ? name.size() : dot;
    return {std::string(path.substr(0, nameStart)), std::string(name.substr(0, extensionStart)),
            std::string(name.substr(extensionStart))};
}

}  // namespace platform
