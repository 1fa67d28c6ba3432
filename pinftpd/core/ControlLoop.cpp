/*
 * Runs a reactor on a thread of its own and lets another thread have work done there.
 */
#include "pinftpd/core/ControlLoop.h"

#include "pinftpd/core/CommandSocket.h"

#include <future>

namespace pinftpd {

ControlLoop::ControlLoop(CServerLog& log) : transfers(reactor, log), closed(reactor) {}

ControlLoop::~ControlLoop() {
    if (thread_.joinable()) {
        reactor.stop();
        thread_.join();
    }
}

void ControlLoop::start() {
    thread_ = std::thread([this] { reactor.run(); });
}

void ControlLoop::run(const std::function<void()>& work) {
    std::promise<void> done;
    // Capturing by reference holds because the caller waits below; on the loop's own thread that
    // wait would never end.
    reactor.post([&] {
        work();
        done.set_value();
    });
    done.get_future().wait();
}

}  // namespace pinftpd
