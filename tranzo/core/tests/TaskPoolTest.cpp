#include "tranzo/core/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace tranzo {
namespace {

// Small tasks gather until a run is full, yet a task the caller waits for never waits for others:
// each wait ends with its task done, whatever the size of the run it is in.
TEST(TaskPoolTest, EveryTaskRunsOnceWhetherStartedAtOnceInARunOrByAWait) {
    for (unsigned threads : {0u, 1u, 3u}) {
        TaskPool pool(threads);
        std::vector<std::atomic<int>> runs(50);
        std::vector<TaskPool::Done> done;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const auto start = i % 10 == 9 ? TaskPool::Start::Now : TaskPool::Start::WithOthers;
            done.push_back(pool.run([&runs, i] { ++runs[i]; }, start));
            if (i % 7 == 3) {  // a lone task, short of a run, waited for
                done.back().wait();
                EXPECT_EQ(runs[i], 1) << threads << " threads, task " << i;
            }
        }
        for (TaskPool::Done& each : done) {
            ASSERT_TRUE(each.valid());
            each.get();
            EXPECT_FALSE(each.valid());
        }
        for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << threads << " threads, task " << i;
    }
}

TEST(TaskPoolTest, WhatATaskThrowsReachesTheCallerAndTheQueuedTasksRunBeforeThePoolEnds) {
    std::atomic<int> ran = 0;
    {
        TaskPool pool(2);
        TaskPool::Done failing = pool.run([] { throw std::runtime_error("no room"); }, TaskPool::Start::WithOthers);
        EXPECT_THROW(failing.get(), std::runtime_error);
        for (int i = 0; i < 5; ++i) (void)pool.run([&ran] { ++ran; }, TaskPool::Start::WithOthers);
    }
    EXPECT_EQ(ran, 5);
}

}  // namespace
}  // namespace tranzo
