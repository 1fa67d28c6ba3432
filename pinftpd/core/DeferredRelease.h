#pragma once
// Objects that end inside one of their own handlers (a connection that closes on QUIT or on
// an unknown command) are handed here and destroyed by a later step of the loop, never
// under the handler that is still running on them.
#include "platform/reactor/Reactor.h"

#include <chrono>
#include <memory>
#include <vector>

namespace pinftpd {

template <typename T>
class DeferredRelease {
public:
    explicit DeferredRelease(platform::Reactor& reactor) : reactor_(reactor) {}
    ~DeferredRelease() {
        if (timer_) reactor_.stopTimer(timer_);
    }
    DeferredRelease(const DeferredRelease&) = delete;
    DeferredRelease& operator=(const DeferredRelease&) = delete;

    void release(std::unique_ptr<T> object) {
        if (!object) return;
        ended_.push_back(std::move(object));
        if (!timer_) timer_ = reactor_.startTimer(std::chrono::milliseconds(0), false, [this] {
            timer_ = 0;
            std::vector<std::unique_ptr<T>> ended = std::move(ended_);
            ended_.clear();
        });
    }

private:
    platform::Reactor& reactor_;
    platform::Reactor::TimerId timer_ = 0;
    std::vector<std::unique_ptr<T>> ended_;
};

}  // namespace pinftpd
