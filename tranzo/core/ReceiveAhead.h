#pragma once
// Receives the camera's files on a thread of its own, in camera order and a few files ahead of
// the caller, who takes them in the same order and finishes each (SilentFileSaver::finish)
// while the next ones come in. How far it runs ahead is bounded in bytes, so that
// memory and the temporary folder do not grow with the card, and it receives nothing after a
// file that holds back (SilentFileSaver::Pending) until the caller has finished that one.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "tranzo/core/SilentFileSaver.h"

namespace tranzo {

class ReceiveAhead {
public:
    // Files 1 to `total` of `saver`. Where no thread can be started, next() receives each
    // file when it is asked for.
    ReceiveAhead(SilentFileSaver& saver, unsigned total);
    // Receives nothing more; what was received and not taken goes unsaved.
    ~ReceiveAhead();
    ReceiveAhead(const ReceiveAhead&) = delete;
    ReceiveAhead& operator=(const ReceiveAhead&) = delete;

    // The next file in camera order, waiting for it; null after the last one.
    std::unique_ptr<SilentFileSaver::Pending> next();
    // The caller is done with a file next() gave.
    void finished(const SilentFileSaver::Pending& pending);

private:
    void receive();
    bool mayReceive() const;

    SilentFileSaver& saver_;
    const unsigned total_;
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned next_ = 1;                 // the next file to receive
    std::deque<std::unique_ptr<SilentFileSaver::Pending>> received_;  // not yet taken
    unsigned unfinished_ = 0;           // received and not yet finished
    std::uint64_t unfinishedBytes_ = 0;
    bool heldBack_ = false;             // an unfinished file holds back
    bool receiving_ = true;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tranzo
