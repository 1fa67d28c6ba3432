#pragma once
// A named mutex shared by the processes of one user: an advisory lock on the file
// mutexLockPath(name), held for the object's life. The kernel drops the lock when the
// process ends in any way, so a crashed holder never blocks the next start.
#include <chrono>
#include <string_view>
#include <utility>

#include "platform/fs/UniqueFd.h"

namespace platform {

class NamedMutex {
public:
    enum class State {
        Held,           // this object holds the mutex
        AlreadyExists,  // another holder is alive (another process, or another object here)
        Failed,         // the lock file cannot be opened or locked
    };

    // Never waits. The lock is not handed to programs this process starts.
    static NamedMutex acquire(std::string_view name);

    // Waits until nobody holds `name`, at most `timeout`; true once it is free. Only looks,
    // so a program starting meanwhile takes the mutex normally.
    static bool waitForRelease(std::string_view name, std::chrono::milliseconds timeout);

    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    bool alreadyExists() const { return state_ == State::AlreadyExists; }

private:
    NamedMutex(State state, UniqueFd fd) : state_(state), fd_(std::move(fd)) {}

    State state_;
    UniqueFd fd_;  // closing the last descriptor of the open file drops the lock
};

}  // namespace platform
