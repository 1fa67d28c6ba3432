#pragma once
// SIGINT and SIGTERM as events of the loop: blocked for the calling thread and every thread
// it starts afterwards, and read from a descriptor, so that the program quits the same way
// as from its Quit button. Create it before any other thread starts, and after the reactor
// that watches it.
#include <functional>

#include "platform/reactor/Reactor.h"

namespace platform {

class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    bool valid() const { return fd_ >= 0; }
    // Runs `onQuit` on the loop's thread for every arrival; false when it cannot be watched.
    bool watch(Reactor& reactor, std::function<void()> onQuit);

private:
    int fd_;
    Reactor* reactor_ = nullptr;
    Reactor::WatchId watch_ = 0;
};

}  // namespace platform
