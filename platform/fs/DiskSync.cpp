#include "platform/fs/DiskSync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/fs/UniqueFd.h"

namespace platform {

FileResult syncToDisk(const std::vector<std::string>& folders) {
    std::vector<dev_t> synced;
    int firstError = 0;
    for (const std::string& folder : folders) {
        UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st{};
        int error = 0;
        if (!fd || ::fstat(fd.get(), &st) != 0) {
            error = errno;
        } else if (std::find(synced.begin(), synced.end(), st.st_dev) == synced.end()) {
            // One syncfs writes back a whole run of files far cheaper than a sync of each.
            if (::syncfs(fd.get()) != 0) error = errno;
            synced.push_back(st.st_dev);
        }
        if (firstError == 0) firstError = error;
    }
    return {firstError};
}

}  // namespace platform
