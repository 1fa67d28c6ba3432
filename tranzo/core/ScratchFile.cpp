#include "tranzo/core/ScratchFile.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"

namespace tranzo {

ScratchFile::~ScratchFile() { remove(); }

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

void ScratchFile::remove() {
    if (!path_.empty() && platform::fileExists(path_)) (void)platform::deleteFile(path_);
    path_.clear();
}

ScratchFolder::ScratchFolder(const std::string& parent) {
    std::string pattern = platform::joinPath(parent, "tranzo-XXXXXX");
    if (::mkdtemp(pattern.data())) path_ = std::move(pattern);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace tranzo
