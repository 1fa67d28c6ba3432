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
constexpr const char* kLockName = ".lock";

bool isScratchFolderName(std::string_view name) {
    return name.size() == kFolderPrefix.size() + 6 && name.substr(0, kFolderPrefix.size()) == kFolderPrefix;
}

// The lock of the scratch folder open as `folderFd`, taken without waiting; closed when another
// process holds it or the folder has none.
platform::UniqueFd takeLock(int folderFd, const char* name, int flags) {
    platform::UniqueFd lock(::openat(folderFd, name, O_RDWR | O_NOFOLLOW | O_CLOEXEC | flags, 0600));
    if (lock && ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) lock.reset();
    return lock;
}

// Removes the scratch folders in `parent` of runs that are gone: by name, owner (this user, a
// real folder, no link) and a lock inside that nobody holds. A folder without a lock is kept: it
// may be one that is being made.
void removeLeftOvers(const std::string& parent) {
    DIR* dir = ::opendir(parent.c_str());
    if (!dir) return;
    std::vector<std::string> gone;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isScratchFolderName(entry->d_name)) continue;
        const std::string path = platform::joinPath(parent, entry->d_name);
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const platform::UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder && takeLock(folder.get(), kLockName, 0)) gone.push_back(path);
    }
    ::closedir(dir);
    std::error_code ignored;
    for (const std::string& path : gone) std::filesystem::remove_all(path, ignored);
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& parent) {
    removeLeftOvers(parent);
    std::string pattern = platform::joinPath(parent, std::string(kFolderPrefix) + "XXXXXX");
    if (!::mkdtemp(pattern.data())) return;
    // The lock is taken under another name and then given its own, so that no other run ever
    // finds this folder's lock free.
    const platform::UniqueFd folder(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder) lock_ = takeLock(folder.get(), ".lock-new", O_CREAT | O_EXCL);
    if (!lock_ || ::renameat(folder.get(), ".lock-new", folder.get(), kLockName) != 0) {
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
        lock_.reset();
        return;
    }
    path_ = std::move(pattern);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace tranzo
