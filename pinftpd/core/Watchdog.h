#pragma once
// The watchdog of one transfer: a repeating timer on the loop that counts ticks without any
// sign of life from the data connection and calls `onTimeout` when the count reaches the
// limit. A sign of life is a flag set by the data connection's notifications, which hold it
// beyond this object's life; the flag may be set from any thread, everything else runs on
// the loop.
#include "platform/reactor/Reactor.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace pinftpd {

class Watchdog {
public:
    explicit Watchdog(platform::Reactor& reactor) : reactor_(reactor) {}
    ~Watchdog() { stop(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Starts counting; false when the timer cannot be started or already runs.
    bool start(int idleLimit, std::chrono::milliseconds tick, std::function<void()> onTimeout);
    void signal() { activity_->store(true, std::memory_order_relaxed); }
    // The flag signal() sets, for a data connection on another thread; it outlives this object.
    std::shared_ptr<std::atomic<bool>> activity() const { return activity_; }
    void stop();

private:
    void tick();

    platform::Reactor& reactor_;
    platform::Reactor::TimerId timer_ = 0;
    std::function<void()> onTimeout_;
    int idleLimit_ = 0;
    int idle_ = 0;
    std::shared_ptr<std::atomic<bool>> activity_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace pinftpd
