#pragma once
// Receives the camera's files on a thread of its own, in camera order and a few files ahead of
// the caller, who takes them in the same order and finishes each while the next ones come in.
// How far it runs ahead is bounded in bytes, so that memory and the temporary folder do not
// grow with the card, and it receives nothing after a file that holds back until the
// caller has finished that one.
//
// `Saver` prepares one file at a time: `std::unique_ptr<Saver::Pending> prepare(std::uint16_t)`,
// where a Pending tells its size received (`bytes`) and whether it holds back (`holdsBack`).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tranzo {

template <class Saver>
class ReceiveAhead {
public:
    using Pending = typename Saver::Pending;

    // Files 1 to `total` of `saver`. Where no thread can be started, next() receives each
    // file when it is asked for.
    ReceiveAhead(Saver& saver, unsigned total) : saver_(saver), total_(total) {
        try {
            thread_ = std::thread([this] { receive(); });
        } catch (const std::system_error&) {
            // No thread: next() receives each file on the caller's thread.
        }
    }
    // Receives nothing more; what was received and not taken goes unsaved.
    ~ReceiveAhead() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    ReceiveAhead(const ReceiveAhead&) = delete;
    ReceiveAhead& operator=(const ReceiveAhead&) = delete;

    // The next file in camera order, waiting for it; null after the last one. While it waits,
    // `waiting` is called every few hundredths of a second (a window lets its events run).
    std::unique_ptr<Pending> next() {
        return next([] {});
    }
    template <typename Waiting>
    std::unique_ptr<Pending> next(Waiting waiting) {
        if (!thread_.joinable()) {
            return next_ <= total_ ? saver_.prepare(static_cast<std::uint16_t>(next_++)) : nullptr;
        }
        std::unique_lock lock(mutex_);
        // A caller that has caught up waits for a run of files rather than for each one; from a
        // slow camera it takes what has come by the next time it is called back.
        if (received_.empty()) {
            callerWaiting_ = true;
            while (!changed_.wait_for(lock, kWaitingEvery, [this] { return runReady(); }) && received_.empty()) {
                lock.unlock();
                waiting();
                lock.lock();
            }
            callerWaiting_ = false;
        }
        if (received_.empty()) return nullptr;
        std::unique_ptr<Pending> pending = std::move(received_.front());
        received_.pop_front();
        readyBytes_ -= pending->bytes;
        return pending;
    }
    // The caller is done with a file next() gave.
    void finished(const Pending& pending) {
        if (!thread_.joinable()) return;
        bool resumes = false;
        {
            const std::lock_guard lock(mutex_);
            --unfinished_;
            unfinishedBytes_ -= weightOf(pending);
            if (pending.holdsBack) heldBack_ = false;
            // A waiting receiver is woken only when it may go on, not to find that it may not.
            resumes = receiverWaiting_ && mayReceive();
        }
        if (resumes) changed_.notify_all();
    }

private:
    // How far the receives run ahead, in bytes waiting in the temporary folder or in memory;
    // each file counts for at least a piece, so that a card of tiny files is not received all
    // at once.
    static constexpr std::uint64_t kBytesAhead = 64 << 20;
    static constexpr std::uint64_t kLeastBytes = 1 << 20;
    static constexpr std::chrono::milliseconds kWaitingEvery{40};

    // A run of files that the caller takes in one go.
    static constexpr std::size_t kRunFiles = 16;
    static constexpr std::uint64_t kRunBytes = 1 << 20;

    static std::uint64_t weightOf(const Pending& pending) { return std::max<std::uint64_t>(pending.bytes, kLeastBytes); }

    // What a waiting caller is woken for: a run of files, the last files before the receives
    // stop, or the end.
    bool runReady() const {
        if (!receiving_ || (receiverWaiting_ && !received_.empty())) return true;
        return received_.size() >= kRunFiles || readyBytes_ >= kRunBytes;
    }

    // Once the receives have stopped for the bytes ahead, they go on only when half of those
    // are finished, so that the files pass between the threads in runs, not one by one.
    bool mayReceive() const {
        if (unfinished_ == 0) return true;
        return unfinishedBytes_ < (refilling_ ? kBytesAhead / 2 : kBytesAhead) && !heldBack_;
    }

    // Wakes the waiting caller outside the lock, so that it does not wake only to wait for it.
    void tellCaller(std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        changed_.notify_all();
        lock.lock();
    }

    void receive() {
        std::unique_lock lock(mutex_);
        while (next_ <= total_) {
            if (!mayReceive()) {
                refilling_ = !heldBack_;
                receiverWaiting_ = true;
                if (callerWaiting_) tellCaller(lock);  // takes what there is
                changed_.wait(lock, [this] { return stopping_ || mayReceive(); });
                receiverWaiting_ = false;
                refilling_ = false;
            }
            if (stopping_) break;
            const auto number = static_cast<std::uint16_t>(next_++);
            ++unfinished_;
            lock.unlock();
            std::unique_ptr<Pending> pending = saver_.prepare(number);
            lock.lock();
            unfinishedBytes_ += weightOf(*pending);
            readyBytes_ += pending->bytes;
            heldBack_ = heldBack_ || pending->holdsBack;
            received_.push_back(std::move(pending));
            if (callerWaiting_ && runReady()) tellCaller(lock);
        }
        receiving_ = false;
        changed_.notify_all();
    }

    Saver& saver_;
    const unsigned total_;
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned next_ = 1;                 // the next file to receive
    std::deque<std::unique_ptr<Pending>> received_;  // not yet taken
    unsigned unfinished_ = 0;           // received and not yet finished
    std::uint64_t unfinishedBytes_ = 0;
    bool heldBack_ = false;             // an unfinished file holds back
    bool refilling_ = false;            // waiting for half of the bytes ahead to be finished
    std::uint64_t readyBytes_ = 0;      // of the files not yet taken
    bool receiverWaiting_ = false;
    bool callerWaiting_ = false;
    bool receiving_ = true;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tranzo
