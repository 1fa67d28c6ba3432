/*
 * Counts silent ticks and stops its own timer before reporting a time-out, so each start reports
 * at most once.
 */
#include "pinftpd/core/Watchdog.h"

#include <utility>

namespace pinftpd {

bool Watchdog::start(int idleLimit, std::chrono::milliseconds tick, std::function<void()> onTimeout) {
    if (timer_) return false;
    onTimeout_ = std::move(onTimeout);
    idleLimit_ = idleLimit;
    idle_ = 0;
    activity_->store(false);
    timer_ = reactor_.startTimer(tick, true, [this] { this->tick(); });
    return timer_ != 0;
}

void Watchdog::stop() {
    if (timer_) reactor_.stopTimer(timer_);
    timer_ = 0;
}

void Watchdog::tick() {
    // Reading and clearing in one step loses no signal from another thread.
    idle_ = activity_->exchange(false, std::memory_order_relaxed) ? 0 : idle_ + 1;
    if (idle_ < idleLimit_) return;
    stop();
    // Moved out first, so the callback may call start() again.
    std::function<void()> fire = std::move(onTimeout_);
    fire();
}

}  // namespace pinftpd
