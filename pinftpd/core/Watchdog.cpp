#include "pinftpd/core/Watchdog.h"

#include <system_error>

namespace pinftpd {

Watchdog::~Watchdog() { stop(); }

bool Watchdog::start(int idleLimit, std::chrono::milliseconds tick, std::function<void()> onTimeout) {
    if (thread_.joinable()) return false;
    onTimeout_ = std::move(onTimeout);
    running_ = true;
    activity_ = false;
    try {
        thread_ = std::thread(&Watchdog::run, this, idleLimit, tick);
    } catch (const std::system_error&) {
        running_ = false;
        return false;
    }
    return true;
}

void Watchdog::stop() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        running_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Watchdog::run(int idleLimit, std::chrono::milliseconds tick) {
    int idle = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (running_) {
        if (wake_.wait_for(lock, tick, [this] { return !running_; })) return;
        idle = activity_.exchange(false, std::memory_order_relaxed) ? 0 : idle + 1;
        if (idle >= idleLimit) {
            lock.unlock();
            onTimeout_();
            return;
        }
    }
}

}  // namespace pinftpd
