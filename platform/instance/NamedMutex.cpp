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
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return errno == ENOENT ? Holder::Nobody : Holder::Unknown;  // never taken
    struct flock lock = wholeFileWriteLock();
    if (::fcntl(fd.get(), F_OFD_GETLK, &lock) != 0) return Holder::Unknown;
    return lock.l_type == F_UNLCK ? Holder::Nobody : Holder::Someone;
}

}  // namespace

NamedMutex NamedMutex::acquire(std::string_view name) {
    const std::string path = mutexLockPath(name);
    if (path.empty()) return {State::Failed, UniqueFd()};
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd) return {State::Failed, UniqueFd()};
    struct flock lock = wholeFileWriteLock();
    if (::fcntl(fd.get(), F_OFD_SETLK, &lock) == 0) return {State::Held, std::move(fd)};
    const bool taken = errno == EAGAIN || errno == EACCES;
    return {taken ? State::AlreadyExists : State::Failed, UniqueFd()};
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
    : state_(std::exchange(other.state_, State::Failed)), fd_(std::move(other.fd_)) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        state_ = std::exchange(other.state_, State::Failed);
        fd_ = std::move(other.fd_);
    }
    return *this;
}

}  // namespace platform
