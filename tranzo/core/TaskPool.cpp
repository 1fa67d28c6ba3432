#include "tranzo/core/TaskPool.h"

#include <system_error>

namespace tranzo {

TaskPool::TaskPool(unsigned threads) {
    try {
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for; with none, run() works on the caller.
    }
}

TaskPool::~TaskPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void TaskPool::runTask(State& state) {
    try {
        state.task();
    } catch (...) {
        state.error = std::current_exception();
    }
    state.task = nullptr;
}

TaskPool::Done TaskPool::run(std::function<void()> task, Start start) {
    Done done;
    done.pool_ = this;
    done.state_ = std::make_shared<State>();
    done.state_->task = std::move(task);
    if (threads_.empty()) {
        runTask(*done.state_);
        done.state_->done = true;
        return done;
    }
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(done.state_);
        gathering_ = start == Start::Now ? 0 : gathering_ + 1;
        wake = mayStart();
        if (wake) gathering_ = 0;
    }
    if (wake) wake_.notify_one();
    return done;
}

bool TaskPool::mayStart() const {
    return !queue_.empty() && (stopping_ || waiting_ || gathering_ == 0 || gathering_ >= kRun);
}

void TaskPool::Done::wait() {
    if (state_->done) return;
    TaskPool& pool = *pool_;
    std::unique_lock lock(pool.mutex_);
    // Told before `done` is looked at, so that a thread that ends the task meanwhile sees it.
    pool.waiting_ = true;
    if (!pool.queue_.empty()) {  // what gathers is started now
        lock.unlock();
        pool.wake_.notify_one();
        lock.lock();
    }
    pool.done_.wait(lock, [this] { return state_->done.load(); });
    pool.waiting_ = false;
}

void TaskPool::Done::get() {
    wait();
    const std::exception_ptr error = state_->error;
    pool_ = nullptr;
    state_.reset();
    if (error) std::rethrow_exception(error);
}

void TaskPool::work() {
    std::vector<std::shared_ptr<State>> taken;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || mayStart(); });
        if (queue_.empty()) return;
        // A run is taken in one go: the threads meet at the queue once per run, not per task.
        while (!queue_.empty() && taken.size() < kRun) {
            taken.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        if (queue_.empty()) gathering_ = 0;
        lock.unlock();
        for (const std::shared_ptr<State>& state : taken) {
            runTask(*state);
            state->done = true;
        }
        taken.clear();
        lock.lock();
        // A waiting caller is told once the run is done, so that it finds the tasks after its
        // own done as well. It says that it waits and looks at `done` under the lock; it is
        // told outside it, so that it does not wake only to wait for the lock.
        if (waiting_) {
            lock.unlock();
            done_.notify_one();
            lock.lock();
        }
    }
}

}  // namespace tranzo
