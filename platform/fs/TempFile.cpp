/*
 * Creates a new file under a numbered name, trying numbers until one is free. O_EXCL makes the
 * check and the creation a single step, so two writers can never get the same file.
 */
#include "platform/fs/TempFile.h"

#include "platform/fs/PathNames.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

constexpr unsigned kNumbers = 0x10000;

// Where the search for a free number starts: spread over processes and calls, so that
// several writers into one folder rarely meet on the same name.
unsigned firstNumber() {
    static std::atomic<unsigned> next = [] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<unsigned>(now.tv_nsec) ^ (static_cast<unsigned>(::getpid()) * 2654435761u);
    }();
    // The atomic step gives threads calling at once different starting points.
    return next.fetch_add(1) % kNumbers;
}

}  // namespace

TempFileAt uniqueTempFileAt(int folderFd, const std::string& prefix, unsigned mode, bool readable) {
    const unsigned start = firstNumber();
    for (unsigned i = 0; i < kNumbers; ++i) {
        char suffix[16];
        // Wraps around: from FFFF the next try is 0000, so each number is tried at most once.
        std::snprintf(suffix, sizeof suffix, "%04X.TMP", (start + i) % kNumbers);
        std::string name = prefix + suffix;
        UniqueFd fd(::openat(folderFd, name.c_str(), (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              static_cast<mode_t>(mode)));
        if (fd) return {std::move(name), std::move(fd), 0};
        // Only a taken name is worth another number; other errors end the search.
        if (errno != EEXIST) return {{}, UniqueFd(), errno};
    }
    return {{}, UniqueFd(), EEXIST};
}

TempFileResult uniqueTempFile(const std::string& folder, const std::string& prefix, unsigned mode) {
    // The descriptor closes on return, while the empty file stays and keeps the name reserved.
    TempFileAt made = uniqueTempFileAt(AT_FDCWD, joinPath(folder, prefix), mode);
    return {std::move(made.name), made.error};
}

}  // namespace platform
