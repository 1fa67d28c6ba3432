#include "tracelog/RotatingLog.h"

#include "platform/fs/FdIo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace tracelog {

RotatingLog::RotatingLog(std::string folder, std::string fileName, off_t rotationBytes)
    : folder_(std::move(folder)), path_(folder_ + "/" + fileName), rotationBytes_(rotationBytes) {}

bool RotatingLog::open() {
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    fd_.reset(::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    sizeKnown_ = false;
    return fd_.valid();
}

// Every file that has been rotated away is at least rotationBytes_ long, so a descriptor that
// another process rotated from under us is noticed by its size at the next look.
void RotatingLog::append(std::string_view line) {
    if (!fd_ && !open()) return;
    const bool look = !sizeKnown_ || size_ >= rotationBytes_ || sinceCheck_ >= kCheckBytes;
    if (look && !current()) {
        rotateOrReopen();
        if (!fd_) return;
    }
    (void)platform::writeAll(fd_.get(), line);
    size_ += static_cast<off_t>(line.size());
    sinceCheck_ += static_cast<off_t>(line.size());
}

bool RotatingLog::current() {
    struct stat st{};
    if (::fstat(fd_.get(), &st) != 0 || st.st_nlink == 0) return false;
    sizeKnown_ = true;
    size_ = st.st_size;
    sinceCheck_ = 0;
    return size_ < rotationBytes_;
}

// Under a lock on the folder, which all writers of this log share: rotate the file if it is
// still the one we write and full, then open whatever file now has the name.
void RotatingLog::rotateOrReopen() {
    const platform::UniqueFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::flock(folder.get(), LOCK_EX);
    struct stat ours{}, named{};
    if (::fstat(fd_.get(), &ours) == 0 && ::stat(path_.c_str(), &named) == 0 && ours.st_dev == named.st_dev &&
        ours.st_ino == named.st_ino && named.st_size >= rotationBytes_) {
        ::rename(path_.c_str(), (path_ + ".1").c_str());
    }
    fd_.reset();
    open();
}

}  // namespace tracelog
