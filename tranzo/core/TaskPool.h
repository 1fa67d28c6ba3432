#pragma once
// A few threads that run tasks handed in by one thread, first come first served, so that
// it can go on with other work meanwhile; the tasks' ends are waited for by one thread too
// (the same or another).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tranzo {

// Threads of a download that write the received files' parts into the temporary folder.
inline constexpr unsigned kPartWriters = 3;

class TaskPool {
    struct State;

public:
    // When a task starts: as soon as a thread is free, or together with the next few small ones,
    // so that the threads are woken once for a run of them rather than once each.
    enum class Start { Now, WithOthers };

    // The end of one task, for the caller that handed it in.
    class Done {
    public:
        bool valid() const { return pool_ != nullptr; }
        // Until the task has run; a task still waiting for others is started now.
        void wait();
        // The same, then what the task threw is thrown here; not valid afterwards.
        void get();

    private:
        friend class TaskPool;
        TaskPool* pool_ = nullptr;
        std::shared_ptr<State> state_;
    };

    // Without any thread (none could be started) every task runs at once on the caller.
    explicit TaskPool(unsigned threads);
    // Runs what is still queued, then ends the threads.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    Done run(std::function<void()> task, Start start = Start::Now);

private:
    struct State {
        std::function<void()> task;
        std::atomic<bool> done = false;  // seen by the caller without the lock
        std::exception_ptr error;
    };
    // Small tasks that wait for each other before a thread is woken.
    static constexpr std::size_t kRun = 8;

    void work();
    static void runTask(State& state);
    // Whether a thread may take on what is queued.
    bool mayStart() const;

    std::mutex mutex_;
    std::condition_variable wake_;  // the threads, for queued tasks
    std::condition_variable done_;  // the caller, for a task that ended
    std::deque<std::shared_ptr<State>> queue_;
    std::size_t gathering_ = 0;  // queued small tasks no thread was woken for yet
    bool waiting_ = false;       // the caller waits for a task
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tranzo
