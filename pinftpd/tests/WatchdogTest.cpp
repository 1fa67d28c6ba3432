#include "pinftpd/core/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace pinftpd {
namespace {

using namespace std::chrono_literals;

TEST(Watchdog, FiresAfterTheIdleLimitOfQuietTicks) {
    std::atomic<int> fired{0};
    Watchdog watchdog;
    ASSERT_TRUE(watchdog.start(3, 5ms, [&] { ++fired; }));
    for (int i = 0; i < 2000 && fired == 0; ++i) std::this_thread::sleep_for(1ms);
    watchdog.stop();
    EXPECT_EQ(fired, 1);
}

TEST(Watchdog, SignsOfLifeKeepItQuietAndStopEndsItPromptly) {
    std::atomic<int> fired{0};
    Watchdog watchdog;
    ASSERT_TRUE(watchdog.start(20, 5ms, [&] { ++fired; }));
    for (int i = 0; i < 300; ++i) {  // about 300 ms, far beyond 20 quiet ticks of 5 ms
        watchdog.signal();
        std::this_thread::sleep_for(1ms);
    }
    watchdog.stop();
    EXPECT_EQ(fired, 0);

    Watchdog slow;
    ASSERT_TRUE(slow.start(90, 1000ms, [&] { ++fired; }));
    auto before = std::chrono::steady_clock::now();
    slow.stop();  // must not wait for the tick
    EXPECT_LT(std::chrono::steady_clock::now() - before, 900ms);
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace pinftpd
