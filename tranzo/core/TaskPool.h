#pragma once
// A few threads that run tasks handed in by one caller, first come first served, so that
// the caller can go on with other work meanwhile.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tranzo {

// Threads of a download that write the received files' parts into the temporary folder.
inline constexpr unsigned kPartWriters = 3;

class TaskPool {
public:
    // Without any thread (none could be started) every task runs at once on the caller.
    explicit TaskPool(unsigned threads);
    // Runs what is still queued, then ends the threads.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues `task`; the future is ready once it has run.
    std::future<void> run(std::function<void()> task);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tranzo
