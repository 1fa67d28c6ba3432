#include "platform/reactor/Reactor.h"

#include "platform/fs/UniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::Reactor;

namespace {

// A non-blocking pipe; tests watch its read end.
struct Pipe {
    platform::UniqueFd readEnd;
    platform::UniqueFd writeEnd;
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        readEnd.reset(fds[0]);
        writeEnd.reset(fds[1]);
    }
    void fill() const { EXPECT_EQ(::write(writeEnd.get(), "x", 1), 1); }
    void drain() const {
        char byte;
        // Ends when the non-blocking read finds the pipe empty. A callback that left the byte
        // there would be called again on the next round, because the watch reports a state and not
        // a change.
        while (::read(readEnd.get(), &byte, 1) > 0) {
        }
    }
};

bool descriptorReadable(const Reactor& reactor, int timeoutMs) {
    // An epoll descriptor can itself be polled: it is readable while something registered in it is
    // ready. Polling consumes nothing, so a following step() still finds the work.
    pollfd entry{reactor.descriptor(), POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) == 1;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(Reactor, DeliversTimersDescriptorsAndPostsInTheOrderTheyOccur) {
    Reactor reactor;
    ASSERT_TRUE(reactor.valid());
    Names seen;
    Pipe first, second;
    reactor.watch(first.readEnd.get(), Reactor::Readable, [&](unsigned) { first.drain(); seen.push_back("first"); });
    reactor.watch(second.readEnd.get(), Reactor::Readable, [&](unsigned) { second.drain(); seen.push_back("second"); });

    reactor.startTimer(0ms, false, [&] { seen.push_back("timer"); });
    std::this_thread::sleep_for(10ms);  // let the timer expire before the pipes fill
    // Filled in the opposite order to the watch() calls, so that the expected names follow
    // readiness and not registration.
    second.fill();
    first.fill();
    reactor.post([&] { seen.push_back("post 1"); });
    // Both posts are in the queue before the loop starts, so one wake-up runs them in turn, and
    // the stop comes after everything else has been seen.
    reactor.post([&] { seen.push_back("post 2"); reactor.stop(); });
    reactor.run();

    EXPECT_EQ(seen, (Names{"timer", "second", "first", "post 1", "post 2"}));
}

TEST(Reactor, TimersFireByDeadlineAndStopSafelyFromTheirOwnCallback) {
    Reactor reactor;
    Names order;
    // Started as 30, 10, 20 so that start order and deadline order differ.
    reactor.startTimer(30ms, false, [&] { order.push_back("30"); });
    reactor.startTimer(10ms, false, [&] { order.push_back("10"); });
    reactor.startTimer(20ms, false, [&] { order.push_back("20"); });

    int oneShotCalls = 0;
    reactor.startTimer(1ms, false, [&] { ++oneShotCalls; });

    // A repeating timer that stops itself on its fifth expiry; its callback owns a string on
    // the heap, which must outlive the stop. The loop then runs long enough for further
    // expiries to show.
    int repeatingCalls = 0;
    // Captured by reference, because the callback needs an id that is known only once startTimer
    // returns.
    Reactor::TimerId repeating = 0;
    repeating = reactor.startTimer(2ms, true, [&, label = std::string(64, 'r')] {
        if (++repeatingCalls < 5) return;
        reactor.stopTimer(repeating);
        // By now stopTimer has erased the timer's entry; the copy of the shared pointer held by
        // dispatchTimers is what keeps the label alive.
        EXPECT_EQ(label.size(), 64u);
        // The fifth expiry comes at about 10 ms, so the loop ends at about 50 ms. That leaves time
        // for the 30 ms timer, and for some twenty more expiries if the stop had failed.
        reactor.startTimer(40ms, false, [&] { reactor.stop(); });
    });
    reactor.run();

    EXPECT_EQ(order, (Names{"10", "20", "30"}));
    EXPECT_EQ(oneShotCalls, 1);
    EXPECT_EQ(repeatingCalls, 5);
}

TEST(Reactor, CallbackCanCancelWorkAlreadyReadyInTheSameBatch) {
    Reactor reactor;
    Names seen;

    // Two readable pipes: whichever callback runs first removes both watches, its own too;
    // the labels live on the heap inside the callbacks.
    Pipe first, second;
    Reactor::WatchId watches[2] = {};
    auto removeBoth = [&, label = std::string(40, 'w')] {
        reactor.unwatch(watches[0]);
        reactor.unwatch(watches[1]);
        // Reads the label after both watches are gone, so it relies on the running callback being
        // kept alive.
        seen.push_back(label);
    };
    watches[0] = reactor.watch(first.readEnd.get(), Reactor::Readable, [removeBoth](unsigned) { removeBoth(); });
    watches[1] = reactor.watch(second.readEnd.get(), Reactor::Readable, [removeBoth](unsigned) { removeBoth(); });
    first.fill();
    second.fill();
    // Both pipes are ready in this one batch. The second event finds its id gone from the watch
    // table and is dropped.
    reactor.step();
    reactor.step();
    EXPECT_EQ(seen.size(), 1u);

    // Two timers due together: the first to fire stops the other.
    seen.clear();
    Reactor::TimerId timers[2] = {};
    // Timer 0 was started first, so its deadline is no later than the other's, and equal deadlines
    // go by the lower id. That makes the expected name certain.
    timers[0] = reactor.startTimer(1ms, false, [&] { reactor.stopTimer(timers[1]); seen.push_back("timer 0"); });
    timers[1] = reactor.startTimer(1ms, false, [&] { reactor.stopTimer(timers[0]); seen.push_back("timer 1"); });
    std::this_thread::sleep_for(10ms);
    reactor.step();
    reactor.step();
    EXPECT_EQ(seen, (Names{"timer 0"}));

    // A descriptor and a timer ready together cancel each other.
    seen.clear();
    Pipe pipe;
    Reactor::TimerId timer = 0;
    const Reactor::WatchId watch = reactor.watch(pipe.readEnd.get(), Reactor::Readable, [&](unsigned) {
        reactor.stopTimer(timer);
        seen.push_back("watch");
    });
    timer = reactor.startTimer(1ms, false, [&] {
        reactor.unwatch(watch);
        seen.push_back("timer");
    });
    pipe.fill();
    std::this_thread::sleep_for(10ms);
    reactor.step();
    // Does nothing if the timer ran first. If the watch ran first, its pipe still holds the unread
    // byte and would call it again in the next step, hiding whether the stopped timer stays
    // silent.
    reactor.unwatch(watch);
    reactor.step();
    EXPECT_EQ(seen.size(), 1u);
}

TEST(Reactor, WatchDeliversTheRequestedEventsAndHangup) {
    Reactor reactor;
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    platform::UniqueFd ends[2] = {platform::UniqueFd(fds[0]), platform::UniqueFd(fds[1])};
    std::vector<unsigned> seen;
    const auto id = reactor.watch(ends[0].get(), Reactor::Writable, [&](unsigned events) { seen.push_back(events); });
    ASSERT_NE(id, 0u);
    // epoll accepts a descriptor once per instance, so changing the events of a watch goes through
    // modify().
    EXPECT_EQ(reactor.watch(ends[0].get(), Reactor::Readable, [](unsigned) {}), 0u) << "watched twice";
    EXPECT_EQ(reactor.watch(-1, Reactor::Readable, [](unsigned) {}), 0u);

    // A fresh socket has room to send, so Writable is reported at once.
    reactor.step();
    ASSERT_TRUE(reactor.modify(id, Reactor::Readable));
    reactor.step();  // writable still, but no longer asked for
    ASSERT_EQ(::write(ends[1].get(), "x", 1), 1);
    reactor.step();
    char byte;
    ASSERT_EQ(::read(ends[0].get(), &byte, 1), 1);
    // Closing the peer makes the end of the stream readable and also raises a hangup, which is
    // delivered although only Readable was asked for.
    ends[1].reset();
    reactor.step();

    EXPECT_EQ(seen, (std::vector<unsigned>{Reactor::Writable, Reactor::Readable, Reactor::Readable | Reactor::Hangup}));
    reactor.unwatch(id);
    EXPECT_FALSE(reactor.modify(id, Reactor::Readable));
}

TEST(Reactor, PostsFromManyThreadsArriveOnceInOrderOnTheLoopThread) {
    Reactor reactor;
    constexpr int kThreads = 8;
    constexpr int kPostsPerThread = 2000;
    // One counter for each thread, since posts from different threads may interleave freely and
    // only the order within a thread is fixed. The counters need no lock: the callables run one
    // after another on the loop's thread.
    std::vector<int> nextExpected(kThreads, 0);
    int delivered = 0;
    bool inOrder = true;
    bool onLoopThread = true;
    const auto loopThread = std::this_thread::get_id();

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPostsPerThread; ++i) {
                reactor.post([&, t, i] {
                    inOrder = inOrder && nextExpected[t] == i;
                    nextExpected[t] = i + 1;
                    onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread;
                    // The stop comes with the last of the 8 * 2000 = 16000 callables, so run()
                    // cannot return before all have arrived.
                    if (++delivered == kThreads * kPostsPerThread) reactor.stop(5);
                });
            }
        });
    }
    EXPECT_EQ(reactor.run(), 5);
    for (auto& poster : posters) poster.join();
    EXPECT_EQ(delivered, kThreads * kPostsPerThread);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(onLoopThread);

    // stop() from another thread wakes a loop that has nothing else to do.
    std::thread stopper([&] {
        // Gives run() time to block in epoll_wait first. A stop that came earlier would still
        // count, because run() checks the flag before it waits.
        std::this_thread::sleep_for(20ms);
        reactor.stop(3);
    });
    EXPECT_EQ(reactor.run(), 3);
    stopper.join();
}

TEST(Reactor, StopEndsRunAfterTheCurrentCallbackAndKeepsTheRest) {
    Reactor reactor;
    std::vector<int> seen;
    reactor.post([&] { seen.push_back(1); reactor.stop(7); });
    reactor.post([&] { seen.push_back(2); reactor.stop(8); });

    EXPECT_EQ(reactor.run(), 7);
    ASSERT_EQ(seen, (std::vector<int>{1}));
    EXPECT_FALSE(reactor.stopping());

    // The second callable stayed in the queue, and dispatchPosted renewed the wake-up it had
    // consumed, so a step that does not wait still finds it.
    reactor.step();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    ASSERT_TRUE(reactor.stopping());
    EXPECT_EQ(reactor.run(), 8) << "a pending stop ends run() at once";
}

TEST(Reactor, DescriptorAndStepServeAnOutsideLoop) {
    Reactor reactor;
    EXPECT_FALSE(descriptorReadable(reactor, 0));

    bool fired = false;
    reactor.startTimer(1ms, false, [&] { fired = true; });
    // The 10 seconds are only an upper limit; poll returns as soon as the timer expires.
    ASSERT_TRUE(descriptorReadable(reactor, 10'000));
    reactor.step();
    EXPECT_TRUE(fired);
    EXPECT_FALSE(descriptorReadable(reactor, 0));

    // A callback may drain the queue itself, as a progress dialog does.
    Names seen;
    reactor.post([&] {
        seen.push_back("outer begins");
        reactor.post([&] { seen.push_back("inner"); });
        // The outer callable has already left the queue, so the nested step finds only the inner
        // one. Back in the outer round, its count of one is used up and the loop ends.
        reactor.step();
        seen.push_back("outer ends");
    });
    ASSERT_TRUE(descriptorReadable(reactor, 0));
    reactor.step();
    EXPECT_EQ(seen, (Names{"outer begins", "inner", "outer ends"}));
    // A wake-up left behind here would make an outside loop call step() for nothing.
    EXPECT_FALSE(descriptorReadable(reactor, 0));
}

// The loop's own posts go without a wake-up and its timer descriptor is not re-armed for every
// start and stop: nothing of that may leave a callable or a timer waiting.
// Each callable posts the next from the loop's thread, which writes no wake-up: the loop must
// still run every one of them before it waits.
TEST(Reactor, AChainOfOwnPostsRunsWithoutWaiting) {
    Reactor reactor;
    int ran = 0;
    std::function<void()> next = [&] {
        if (++ran < 5) reactor.post(next);
        else reactor.stop(2);
    };
    reactor.startTimer(1ms, false, [&] { reactor.post(next); });
    reactor.startTimer(10s, false, [&] { reactor.stop(1); });  // the limit of a hang
    EXPECT_EQ(reactor.run(), 2);
    EXPECT_EQ(ran, 5);
}

TEST(Reactor, OwnPostsAndLazilyArmedTimersAreNeverLeftWaiting) {
    Reactor reactor;
    Names seen;
    // A stopped early timer leaves the descriptor armed early; the later one still fires.
    const Reactor::TimerId early = reactor.startTimer(1ms, false, [&] { seen.push_back("stopped timer"); });
    reactor.startTimer(20ms, false, [&] {
        seen.push_back("timer");
        reactor.post([&] {  // posted on the loop's thread: runs before the loop waits again
            seen.push_back("own post");
            reactor.post([&] {
                seen.push_back("left by the stop");
            });
            reactor.stop(3);
        });
    });
    reactor.stopTimer(early);
    reactor.startTimer(10s, false, [&] { reactor.stop(1); });  // the limit of a hang
    EXPECT_EQ(reactor.run(), 3);
    EXPECT_EQ(seen, (Names{"timer", "own post"}));
    // What a stop left is announced to an outside loop.
    ASSERT_TRUE(descriptorReadable(reactor, 0));
    reactor.step();
    EXPECT_EQ(seen, (Names{"timer", "own post", "left by the stop"}));
}
