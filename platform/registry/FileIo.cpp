/*
 * Helpers without shared state that create folders, check a descriptor's filesystem and print
 * problems.
 */
#include "platform/registry/FileIo.h"

#include <errno.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

bool makeParentFolders(const std::string& file, mode_t mode) {
    const std::size_t last = file.rfind('/');
    if (last == std::string::npos || last == 0) return true;
    // Starts past a leading slash: "/a/b/c" makes "/a", then "/a/b", but not "c".
    for (std::size_t slash = file.find('/', 1);; slash = file.find('/', slash + 1)) {
        // EEXIST also covers a folder another process made meanwhile.
        if (::mkdir(file.substr(0, slash).c_str(), mode) != 0 && errno != EEXIST) return false;
        if (slash == last) return true;
    }
}

bool writesNeedSync(int fd) {
    struct statfs fs{};
    // If fstatfs fails, the answer is to sync.
    return ::fstatfs(fd, &fs) != 0 || fs.f_type != EXT4_SUPER_MAGIC;
}

void reportProblem(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
}

}  // namespace platform
