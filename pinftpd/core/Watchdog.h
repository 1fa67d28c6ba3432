#pragma once
// The watchdog of one transfer: a repeating timer on the loop that counts ticks without any
// sign of life from the data connection and calls `onTimeout` when the count reaches the
// limit. A sign of life is a flag set by the data connection's notifications.
#include "platform/reactor/Reactor.h"

#include <chrono>
#include <functional>

namespace pinftpd {

class Watchdog {
public:
    explicit Watchdog(platform::Reactor& reactor) : reactor_(reactor) {}
    ~Watchdog() { stop(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Starts counting; false when the timer cannot be started or already runs.
    bool start(int idleLimit, std::chrono::milliseconds tick, std::function<void()> onTimeout);
    void signal() { activity_ = true; }
    void stop();

private:
    void tick();

    platform::Reactor& reactor_;
    platform::Reactor::TimerId timer_ = 0;
    std::function<void()> onTimeout_;
    int idleLimit_ = 0;
    int idle_ = 0;
    bool activity_ = false;
};

}  // namespace pinftpd
