#include "platform/registry/FileIo.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool makeParentFolders(const std::string& file, mode_t mode) {
    const std::size_t last = file.rfind('/');
    if (last == std::string::npos || last == 0) return true;
    for (std::size_t slash = file.find('/', 1);; slash = file.find('/', slash + 1)) {
        if (::mkdir(file.substr(0, slash).c_str(), mode) != 0 && errno != EEXIST) return false;
        if (slash == last) return true;
    }
}

}  // namespace platform
