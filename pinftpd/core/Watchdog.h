#pragma once
// The watchdog of one transfer: a thread that counts one-second waits without any sign of
// life from the data connection and calls `onTimeout` (on its own thread) when the count
// reaches the limit. Signs of life are cheap (an atomic store, no wake-up), because the data
// connection gives one for every piece it receives; only stop() wakes the thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pinftpd {

class Watchdog {
public:
    Watchdog() = default;
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Starts the thread; false when it cannot be started.
    bool start(int idleLimit, std::chrono::milliseconds tick, std::function<void()> onTimeout);
    void signal() { activity_.store(true, std::memory_order_relaxed); }
    // Clears the run flag, wakes the thread and waits until it has ended.
    void stop();

private:
    void run(int idleLimit, std::chrono::milliseconds tick);

    std::atomic<bool> running_{false};
    std::atomic<bool> activity_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> onTimeout_;
    std::thread thread_;
};

}  // namespace pinftpd
