/*
 * Opens a folder below a base descriptor by one of two routes that keep the path from leaving the
 * base. The kernel's openat2 is tried first, and only ENOSYS or EPERM leads to the walk. The walk
 * goes down part by part, holding one descriptor at a time.
 */
#include "platform/fs/Beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {
namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The path without its leading slashes; "" stands for the base itself.
std::string relativeText(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // openat2 answers an empty path with ENOENT, so the base itself is spelled ".".
    return path.empty() ? std::string(".") : std::string(path);
}

int openWithKernel(int baseFd, const std::string& path) {
    open_how how{};
    how.flags = kFolderFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, baseFd, path.c_str(), &how, sizeof how));
}

}  // namespace

BeneathResult openFolderBeneathByWalk(int baseFd, std::string_view path) {
    UniqueFd current(::openat(baseFd, ".", kFolderFlags));
    if (!current) return {UniqueFd(), errno};
    while (!path.empty()) {
        // "DCIM//100" yields "DCIM", "" and "100"; the empty part is skipped.
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        // Refused even where it would stay below the base, as in "a/..".
        if (part == "..") return {UniqueFd(), EXDEV};
        const int next = ::openat(current.get(), std::string(part).c_str(), kFolderFlags | O_NOFOLLOW);
        // Closing a descriptor may change errno.
        const int error = errno;  // before closing the parent
        current.reset(next);
        if (!current) return {UniqueFd(), error};
    }
    return {std::move(current), 0};
}

BeneathResult openFolderBeneath(int baseFd, std::string_view relative) {
    const std::string path = relativeText(relative);
    UniqueFd fd(openWithKernel(baseFd, path));
    if (fd) return {std::move(fd), 0};
    if (errno != ENOSYS && errno != EPERM) return {UniqueFd(), errno};
    return openFolderBeneathByWalk(baseFd, path);  // a kernel (or a sandbox) without openat2
}

}  // namespace platform
