#include "tranzo/core/ScratchFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"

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

namespace {

constexpr std::string_view kFolderPrefix = "tranzo-";  // and six characters of mkdtemp

bool isScratchFolderName(std::string_view name) {
    return name.size() == kFolderPrefix.size() + 6 && name.substr(0, kFolderPrefix.size()) == kFolderPrefix;
}

platform::UniqueFd openFolder(const std::string& path) {
    return platform::UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Removes the scratch folders in `parent` of runs that are gone: by name, owner (this user, a
// real folder, no link) and the lock on the folder itself, which its run holds while it lives.
// The lock is held while the folder goes, so that a run that is just making it finds it gone.
void removeLeftOvers(const std::string& parent) {
    DIR* dir = ::opendir(parent.c_str());
    if (!dir) return;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir))
        if (isScratchFolderName(entry->d_name)) candidates.push_back(platform::joinPath(parent, entry->d_name));
    ::closedir(dir);
    for (const std::string& path : candidates) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const platform::UniqueFd folder = openFolder(path);
        if (!folder || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its run still goes
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& parent) {
    removeLeftOvers(parent);
    // Another run may take a new folder for a left-over before its lock is on it: then it is
    // gone once the lock is had, and another one is made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string pattern = platform::joinPath(parent, std::string(kFolderPrefix) + "XXXXXX");
        if (!::mkdtemp(pattern.data())) return;
        platform::UniqueFd folder = openFolder(pattern);
        struct stat held{}, named{};
        if (!folder || ::flock(folder.get(), LOCK_EX) != 0 || ::fstat(folder.get(), &held) != 0) {
            std::error_code ignored;
            std::filesystem::remove_all(pattern, ignored);
            return;
        }
        if (held.st_nlink > 0 && ::lstat(pattern.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev) {
            path_ = std::move(pattern);
            lock_ = std::move(folder);
            return;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace tranzo
