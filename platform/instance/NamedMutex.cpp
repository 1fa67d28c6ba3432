#include "platform/instance/NamedMutex.h"

#include "platform/instance/InstancePaths.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <utility>

namespace platform {
namespace {

// Open-file-description locks: like flock they belong to the open file, not to the process,
// so two objects in one process exclude each other too; unlike flock, F_OFD_GETLK can see a
// holder without taking the lock, so waiting never makes a starting program fail.
struct flock wholeFileWriteLock() {
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return lock;
}

enum class Holder { Nobody, Someone, Unknown };

Holder holderOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Holder::Nobody : Holder::Unknown;  // never taken
    struct flock lock = wholeFileWriteLock();
    const int result = ::fcntl(fd, F_OFD_GETLK, &lock);
    ::close(fd);
    if (result != 0) return Holder::Unknown;
    return lock.l_type == F_UNLCK ? Holder::Nobody : Holder::Someone;
}

}  // namespace

NamedMutex NamedMutex::acquire(std::string_view name) {
    const std::string path = mutexLockPath(name);
    if (path.empty()) return {State::Failed, -1};
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return {State::Failed, -1};
    struct flock lock = wholeFileWriteLock();
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return {State::Held, fd};
    const bool taken = errno == EAGAIN || errno == EACCES;
    ::close(fd);
    return {taken ? State::AlreadyExists : State::Failed, -1};
}

bool NamedMutex::waitForRelease(std::string_view name, std::chrono::milliseconds timeout) {
    const std::string path = mutexLockPath(name);
    if (path.empty()) return false;
    constexpr auto kPollInterval = std::chrono::milliseconds(20);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const Holder holder = holderOf(path);
        if (holder != Holder::Someone) return holder == Holder::Nobody;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= left.zero()) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kPollInterval));
    }
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : state_(other.state_), fd_(std::exchange(other.fd_, -1)) {
    other.state_ = State::Failed;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        release();
        state_ = std::exchange(other.state_, State::Failed);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

NamedMutex::~NamedMutex() { release(); }

void NamedMutex::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor of the open file drops the lock
    fd_ = -1;
}

}  // namespace platform
