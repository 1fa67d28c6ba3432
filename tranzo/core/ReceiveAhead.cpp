#include "tranzo/core/ReceiveAhead.h"

#include <algorithm>
#include <system_error>

namespace tranzo {
namespace {

// How far the receives run ahead, in bytes waiting in the temporary folder or in memory; each
// file counts for at least a piece, so that a card of tiny files is not received all at once.
constexpr std::uint64_t kBytesAhead = 64 << 20;
constexpr std::uint64_t kLeastBytes = 1 << 20;

std::uint64_t weightOf(const SilentFileSaver::Pending& pending) { return std::max(pending.bytes, kLeastBytes); }

}  // namespace

ReceiveAhead::ReceiveAhead(SilentFileSaver& saver, unsigned total) : saver_(saver), total_(total) {
    try {
        thread_ = std::thread([this] { receive(); });
    } catch (const std::system_error&) {
        // No thread: next() receives each file on the caller's thread.
    }
}

ReceiveAhead::~ReceiveAhead() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool ReceiveAhead::mayReceive() const {
    if (unfinished_ == 0) return true;
    return unfinishedBytes_ < kBytesAhead && !heldBack_;
}

void ReceiveAhead::receive() {
    std::unique_lock lock(mutex_);
    while (next_ <= total_) {
        changed_.wait(lock, [this] { return stopping_ || mayReceive(); });
        if (stopping_) break;
        const auto number = static_cast<std::uint16_t>(next_++);
        ++unfinished_;
        lock.unlock();
        std::unique_ptr<SilentFileSaver::Pending> pending = saver_.prepare(number);
        lock.lock();
        unfinishedBytes_ += weightOf(*pending);
        heldBack_ = heldBack_ || pending->holdsBack;
        received_.push_back(std::move(pending));
        changed_.notify_all();
    }
    receiving_ = false;
    changed_.notify_all();
}

std::unique_ptr<SilentFileSaver::Pending> ReceiveAhead::next() {
    if (!thread_.joinable()) {
        return next_ <= total_ ? saver_.prepare(static_cast<std::uint16_t>(next_++)) : nullptr;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !received_.empty() || !receiving_; });
    if (received_.empty()) return nullptr;
    std::unique_ptr<SilentFileSaver::Pending> pending = std::move(received_.front());
    received_.pop_front();
    return pending;
}

void ReceiveAhead::finished(const SilentFileSaver::Pending& pending) {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        --unfinished_;
        unfinishedBytes_ -= weightOf(pending);
        if (pending.holdsBack) heldBack_ = false;
    }
    changed_.notify_all();
}

}  // namespace tranzo
