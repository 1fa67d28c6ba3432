/*
 * Deletes the temporary file an object still owns; an empty path means it owns none.
 */
#include "tranzo/core/ScratchFile.h"

#include "platform/fs/Files.h"

namespace tranzo {

ScratchFile::~ScratchFile() { remove(); }

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
    if (this != &other) {
        // The file held so far goes first, since its path is about to be overwritten.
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

}  // namespace tranzo
