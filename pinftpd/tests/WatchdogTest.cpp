#include "pinftpd/core/Watchdog.h"

#include <gtest/gtest.h>

namespace pinftpd {
namespace {

using namespace std::chrono_literals;

// Runs the loop for `ticks` ticks of the watchdog's 1 ms, with `busy` giving a sign of life
// before each one.
int firedAfter(int idleLimit, int ticks, bool busy) {
    platform::Reactor reactor;
    Watchdog watchdog(reactor);
    int fired = 0;
    EXPECT_TRUE(watchdog.start(idleLimit, 1ms, [&] { ++fired; }));
    EXPECT_FALSE(watchdog.start(idleLimit, 1ms, [] {}));  // one watch at a time
    int seen = 0;
    const auto counter = reactor.startTimer(1ms, true, [&] {
        if (busy) watchdog.signal();
        if (++seen >= ticks) reactor.stop();
    });
    reactor.run();
    reactor.stopTimer(counter);
    return fired;
}

TEST(Watchdog, FiresOnceAfterTheIdleLimitAndNeverWhileThereAreSignsOfLife) {
    EXPECT_EQ(firedAfter(3, 50, false), 1);
    EXPECT_EQ(firedAfter(20, 100, true), 0);
}

TEST(Watchdog, AStoppedWatchdogStaysQuiet) {
    platform::Reactor reactor;
    int fired = 0;
    {
        Watchdog watchdog(reactor);
        ASSERT_TRUE(watchdog.start(1, 1ms, [&] { ++fired; }));
        watchdog.stop();
        Watchdog destroyed(reactor);
        ASSERT_TRUE(destroyed.start(1, 1ms, [&] { ++fired; }));
    }
    reactor.startTimer(20ms, false, [&] { reactor.stop(); });
    reactor.run();
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace pinftpd
