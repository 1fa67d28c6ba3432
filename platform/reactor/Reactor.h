#pragma once
// A one-thread event loop on epoll: descriptor readiness, timers and posted callables,
// all delivered on the thread that runs the loop, in the order they occur. It is the
// message loop of every program; a windowed program drives it from inside the toolkit's
// loop through descriptor() and step().
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class Reactor {
public:
    enum Event : unsigned { Readable = 1u << 0, Writable = 1u << 1, Hangup = 1u << 2, Error = 1u << 3 };
    using WatchId = std::uint64_t;  // 0 is never a valid id
    using TimerId = std::uint64_t;  // 0 is never a valid id
    using WatchCallback = std::function<void(unsigned events)>;
    using TimerCallback = std::function<void()>;

    Reactor();
    ~Reactor();
    Reactor(const Reactor&) = delete;
    Reactor& operator=(const Reactor&) = delete;

    // False when the loop could not be set up (no epoll, eventfd or timerfd descriptor).
    bool valid() const;

    // Calls `callback` with the ready events whenever `fd` is ready for `events`
    // (Readable and/or Writable; Hangup and Error are always reported). The reactor does
    // not own the descriptor: unwatch it before closing it. Returns 0 when the descriptor
    // cannot be watched (a regular file, one watched already, a closed one).
    WatchId watch(int fd, unsigned events, WatchCallback callback);
    bool modify(WatchId id, unsigned events);
    // Safe at any time, also from inside any callback (including the watch's own): once it
    // returns, the callback is not called again.
    void unwatch(WatchId id);

    // One-shot or repeating timer; the first expiry is `interval` from now (a repeating
    // interval is at least 1 ms). Safe to stop at any time, also from inside a callback.
    TimerId startTimer(std::chrono::milliseconds interval, bool repeating, TimerCallback callback);
    void stopTimer(TimerId id);

    // Thread-safe: runs `callable` on the loop's thread, after the callables posted before it.
    void post(std::function<void()> callable);

    // Runs until stop(); returns the code given to stop(), -1 at once when !valid().
    int run();
    // Thread-safe. Ends run() after the callback that is being dispatched; what else was
    // ready stays pending for the next run() or step(). While a stop is pending (until
    // run() returns), step() dispatches nothing.
    void stop(int code = 0);
    bool stopping() const;

    // For an outside loop: a descriptor that becomes readable when step() has work, and
    // step(), which dispatches what is ready, waiting at most `timeout` (0: do not wait).
    int descriptor() const;
    void step(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
