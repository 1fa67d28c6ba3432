#pragma once
// Dialog timers on the program's reactor, so that they fire in the one event order with
// sockets and posted work.
#include "platform/reactor/Reactor.h"
#include "ui/model/Desktop.h"

namespace ui {

class ReactorTimers final : public Timers {
public:
    explicit ReactorTimers(platform::Reactor& reactor) : reactor_(reactor) {}
    Id start(std::chrono::milliseconds interval, std::function<void()> onExpiry) override {
        return reactor_.startTimer(interval, true, std::move(onExpiry));
    }
    void stop(Id id) override { reactor_.stopTimer(id); }

private:
    platform::Reactor& reactor_;
};

}  // namespace ui
