#include "pinftpd/core/ControlLoop.h"

#include "pinftpd/core/CommandSocket.h"

#include <future>

namespace pinftpd {

ControlLoop::ControlLoop(CServerLog& log, unsigned dataWorkers)
    : own(std::make_unique<platform::Reactor>()), reactor(*own), workers(reactor, log, dataWorkers), closed(reactor) {}

ControlLoop::ControlLoop(platform::Reactor& serverLoop, CServerLog& log)
    : reactor(serverLoop), workers(reactor, log, 0), closed(reactor) {}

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
    if (!thread_.joinable()) return work();
    std::promise<void> done;
    reactor.post([&] {
        work();
        done.set_value();
    });
    done.get_future().wait();
}

}  // namespace pinftpd
