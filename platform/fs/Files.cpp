/*
 * Answers questions about single paths and makes small changes, each through one or two system
 * calls and without shared state. The questions turn a failed call into false or 0, while the
 * changes hand back errno.
 */
#include "platform/fs/Files.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>

namespace platform {
namespace {

// The last component of `path`, trailing slashes ignored.
std::string_view lastComponent(std::string_view path) {
    // For /a/b// the end is the b at index 3 and the slash is at 2, so one character, b, is
    // returned. A path of slashes alone gives an empty view.
    const auto end = path.find_last_not_of('/');
    if (end == std::string_view::npos) return {};
    const auto slash = path.rfind('/', end);
    return path.substr(slash == std::string_view::npos ? 0 : slash + 1,
                       slash == std::string_view::npos ? end + 1 : end - slash);
}

}  // namespace

bool folderExists(const std::string& path) {
    const std::string_view name = lastComponent(path);
    if (name == "." || name == "..") return false;
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fileExists(const std::string& path) {
    struct stat st{};
    if (path.empty()) return false;
    if (::stat(path.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
    // stat follows links and fails on a dangling one; lstat sees the link itself.
    return ::lstat(path.c_str(), &st) == 0;
}

bool nameTaken(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool isUsable(const char* text) { return text != nullptr && *text != '\0'; }

std::uint64_t freeBytes(const std::string& folder) {
    struct statvfs fs{};
    if (::statvfs(folder.c_str(), &fs) != 0) return 0;
    // Widened before multiplying, so that the product is computed in 64 bits.
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

FileResult deleteFile(const std::string& path) {
    return {::unlink(path.c_str()) == 0 ? 0 : errno};
}

FileResult createFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return {};
    // Kept aside because folderExists makes a system call that may overwrite errno.
    const int error = errno;
    return {error == EEXIST && folderExists(path) ? 0 : error};
}

bool liesInside(const std::string& path, const std::string& folder) {
    std::error_code failed;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(path, failed);
    if (failed) return false;
    const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, failed);
    if (failed) return false;
    // Compares whole components, so /a/bc is not inside /a/b. An inner path that is shorter stops
    // the comparison early and gives false.
    auto [outerEnd, innerAt] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    // A trailing '/' leaves an empty last part, which any inner path matches.
    return outerEnd == outer.end() || (std::next(outerEnd) == outer.end() && outerEnd->empty());
}

}  // namespace platform
