#include "platform/reactor/Reactor.h"

#include "platform/fs/FdIo.h"
#include "platform/fs/UniqueFd.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// epoll tags of the two internal descriptors; watch ids count up from 1 and never reach them.
constexpr std::uint64_t kWakeTag = ~std::uint64_t{0};
constexpr std::uint64_t kTimerTag = kWakeTag - 1;
constexpr int kBatchSize = 64;

std::uint32_t toEpoll(unsigned events) {
    std::uint32_t mask = 0;
    if (events & Reactor::Readable) mask |= EPOLLIN;
    if (events & Reactor::Writable) mask |= EPOLLOUT;
    return mask;
}

unsigned fromEpoll(std::uint32_t mask) {
    unsigned events = 0;
    if (mask & EPOLLIN) events |= Reactor::Readable;
    if (mask & EPOLLOUT) events |= Reactor::Writable;
    if (mask & EPOLLHUP) events |= Reactor::Hangup;
    if (mask & EPOLLERR) events |= Reactor::Error;
    return events;
}

// Empties a counter descriptor (eventfd, timerfd); it is non-blocking, so nothing waits.
// False when it held nothing.
bool drain(int fd) {
    std::uint64_t count;
    return readAll(fd, &count, sizeof count).bytes == sizeof count;
}

bool addToEpoll(int epollFd, int fd, std::uint32_t mask, std::uint64_t tag) {
    epoll_event event{};
    event.events = mask;
    event.data.u64 = tag;
    return ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) == 0;
}

}  // namespace

struct Reactor::State {
    // Callbacks are shared so that one stays alive while it runs, even when it removes itself.
    struct Watch {
        int fd;
        unsigned events;
        std::shared_ptr<WatchCallback> callback;
    };
    struct Timer {
        Clock::time_point deadline;
        Clock::duration interval;
        bool repeating;
        std::shared_ptr<TimerCallback> callback;
    };

    UniqueFd epollFd;
    UniqueFd wakeFd;
    UniqueFd timerFd;

    std::unordered_map<WatchId, Watch> watches;
    WatchId lastWatch = 0;

    std::unordered_map<TimerId, Timer> timers;
    std::set<std::pair<Clock::time_point, TimerId>> schedule;  // earliest first, ties by start order
    TimerId lastTimer = 0;
    // When the timer descriptor expires; Clock::time_point::max() while it is disarmed. It may
    // be earlier than the earliest timer (one stopped since): that expiry finds nothing due and
    // arms the descriptor anew, which is cheaper than re-arming it for every stop.
    Clock::time_point armed = Clock::time_point::max();

    std::mutex postMutex;
    std::deque<std::function<void()>> posted;
    // The thread inside run(). What it posts itself needs no wake-up: its loop runs it at the
    // end of the batch it is dispatching (`postedHere`, under postMutex).
    std::atomic<std::thread::id> runner{};
    bool postedHere = false;
    // What the dispatching thread last read of `postedHere`: the next wait returns at once while
    // it holds. Only run() sets `postedHere`, on its own thread, and nothing runs there between
    // two turns, so the flag read at the end of a turn still holds when the next one waits.
    bool runPostedFirst = false;

    std::atomic<bool> stopRequested{false};
    std::atomic<int> stopCode{0};

    State()
        : epollFd(::epoll_create1(EPOLL_CLOEXEC)),
          wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
          timerFd(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
        if (!valid() || !addToEpoll(epollFd.get(), wakeFd.get(), EPOLLIN, kWakeTag) ||
            !addToEpoll(epollFd.get(), timerFd.get(), EPOLLIN, kTimerTag)) {
            epollFd.reset();
            wakeFd.reset();
            timerFd.reset();
        }
    }

    bool valid() const { return epollFd && wakeFd && timerFd; }

    void wake() {
        const std::uint64_t one = 1;
        (void)writeAll(wakeFd.get(), &one, sizeof one);
    }

    // Makes the timer descriptor expire no later than the earliest deadline.
    void armTimer() {
        if (schedule.empty() || schedule.begin()->first >= armed) return;
        const Clock::time_point deadline = schedule.begin()->first;
        const auto delay = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        const long long nanoseconds = std::max<long long>(delay.count(), 1);  // 0 would disarm
        itimerspec expiry{};
        expiry.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
        expiry.it_value.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
        if (::timerfd_settime(timerFd.get(), 0, &expiry, nullptr) == 0) armed = deadline;
    }

    // Fires the timers due now, earliest first, one at a time, so that a callback may stop
    // any other timer (or run a nested step) and the bookkeeping stays consistent.
    void dispatchTimers() {
        // A descriptor that holds no expiry was armed anew after it expired.
        if (drain(timerFd.get())) armed = Clock::time_point::max();
        const auto now = Clock::now();
        while (!stopRequested && !schedule.empty() && schedule.begin()->first <= now) {
            const TimerId id = schedule.begin()->second;
            schedule.erase(schedule.begin());
            auto found = timers.find(id);
            auto callback = found->second.callback;
            if (found->second.repeating) {
                Timer& timer = found->second;
                // Keep the cadence; after a stall, skip the missed expiries instead of bursting.
                timer.deadline += timer.interval;
                if (timer.deadline <= now) timer.deadline = now + timer.interval;
                schedule.emplace(timer.deadline, id);
            } else {
                timers.erase(found);
            }
            armTimer();
            (*callback)();
        }
        armTimer();
    }

    // Runs the callables that were queued when this started; later ones wait for the next
    // round, so a callable that posts itself cannot starve the descriptors and timers. Returns
    // whether this thread posted more meanwhile.
    bool dispatchPosted(bool woken) {
        if (woken) drain(wakeFd.get());
        std::size_t pending;
        {
            std::lock_guard lock(postMutex);
            pending = posted.size();
            postedHere = false;
        }
        for (; pending > 0 && !stopRequested; --pending) {
            std::function<void()> callable;
            {
                std::lock_guard lock(postMutex);
                if (posted.empty()) break;  // a nested step ran it
                callable = std::move(posted.front());
                posted.pop_front();
            }
            callable();
        }
        std::lock_guard lock(postMutex);
        // Left over by a stop: the wake-up was consumed above (what this thread posted while
        // running is announced by run() as it returns).
        if (!posted.empty() && !postedHere) wake();
        return postedHere;
    }

    void dispatchWatch(WatchId id, std::uint32_t mask) {
        const auto found = watches.find(id);
        if (found == watches.end()) return;  // removed by an earlier callback of this batch
        // The watch may have been modified after this batch was collected.
        const unsigned events = fromEpoll(mask) & (found->second.events | Hangup | Error);
        if (events == 0) return;
        const auto callback = found->second.callback;
        (*callback)(events);
    }

    // One turn: the lock is taken once at its end, to see what the batch posted here.
    void dispatch(int timeoutMs) {
        epoll_event ready[kBatchSize];
        const int count = ::epoll_wait(epollFd.get(), ready, kBatchSize, runPostedFirst ? 0 : timeoutMs);
        runPostedFirst = false;
        for (int i = 0; i < count && !stopRequested; ++i) {
            const std::uint64_t tag = ready[i].data.u64;
            if (tag == kWakeTag) {
                dispatchPosted(true);
            } else if (tag == kTimerTag) {
                dispatchTimers();
            } else {
                dispatchWatch(tag, ready[i].events);
            }
        }
        if (stopRequested) return;
        bool here;
        {
            std::lock_guard lock(postMutex);
            here = postedHere;
        }
        if (here) runPostedFirst = dispatchPosted(false);
    }
};

Reactor::Reactor() : state_(std::make_unique<State>()) {}

Reactor::~Reactor() = default;

bool Reactor::valid() const { return state_->valid(); }

Reactor::WatchId Reactor::watch(int fd, unsigned events, WatchCallback callback) {
    if (!callback || !valid()) return 0;
    const WatchId id = state_->lastWatch + 1;
    if (!addToEpoll(state_->epollFd.get(), fd, toEpoll(events), id)) return 0;
    state_->lastWatch = id;
    state_->watches.emplace(id, State::Watch{fd, events, std::make_shared<WatchCallback>(std::move(callback))});
    return id;
}

bool Reactor::modify(WatchId id, unsigned events) {
    const auto found = state_->watches.find(id);
    if (found == state_->watches.end()) return false;
    epoll_event event{};
    event.events = toEpoll(events);
    event.data.u64 = id;
    if (::epoll_ctl(state_->epollFd.get(), EPOLL_CTL_MOD, found->second.fd, &event) != 0) return false;
    found->second.events = events;
    return true;
}

void Reactor::unwatch(WatchId id) {
    const auto found = state_->watches.find(id);
    if (found == state_->watches.end()) return;
    // Fails harmlessly when the descriptor was closed already.
    ::epoll_ctl(state_->epollFd.get(), EPOLL_CTL_DEL, found->second.fd, nullptr);
    state_->watches.erase(found);
}

Reactor::TimerId Reactor::startTimer(std::chrono::milliseconds interval, bool repeating, TimerCallback callback) {
    if (!callback || !valid()) return 0;
    interval = std::max(interval, std::chrono::milliseconds(repeating ? 1 : 0));  // 0 would repeat forever in one step
    const TimerId id = ++state_->lastTimer;
    const auto deadline = Clock::now() + interval;
    state_->timers.emplace(id, State::Timer{deadline, interval, repeating, std::make_shared<TimerCallback>(std::move(callback))});
    state_->schedule.emplace(deadline, id);
    state_->armTimer();
    return id;
}

void Reactor::stopTimer(TimerId id) {
    const auto found = state_->timers.find(id);
    if (found == state_->timers.end()) return;
    state_->schedule.erase({found->second.deadline, id});
    state_->timers.erase(found);
}

void Reactor::post(std::function<void()> callable) {
    if (!callable) return;
    bool here;
    {
        std::lock_guard lock(state_->postMutex);
        state_->posted.push_back(std::move(callable));
        here = state_->runner.load(std::memory_order_relaxed) == std::this_thread::get_id();
        state_->postedHere = state_->postedHere || here;
    }
    if (!here) state_->wake();
}

int Reactor::run() {
    if (!valid()) return -1;
    state_->runner = std::this_thread::get_id();
    while (!state_->stopRequested) state_->dispatch(-1);
    state_->runner = std::thread::id();
    state_->stopRequested = false;
    {
        // What this thread posted and a stop left waiting is announced to the next step().
        std::lock_guard lock(state_->postMutex);
        if (std::exchange(state_->postedHere, false)) state_->wake();
        state_->runPostedFirst = false;
    }
    return state_->stopCode;
}

void Reactor::stop(int code) {
    state_->stopCode = code;
    state_->stopRequested = true;
    state_->wake();
}

bool Reactor::stopping() const { return state_->stopRequested; }

int Reactor::descriptor() const { return state_->epollFd.get(); }

void Reactor::step(std::chrono::milliseconds timeout) {
    if (!valid() || state_->stopRequested) return;
    const auto clamped = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), -1, INT_MAX);
    state_->dispatch(static_cast<int>(clamped));
}

}  // namespace platform
