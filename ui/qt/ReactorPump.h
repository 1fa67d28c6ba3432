#pragma once
// Runs the program's reactor inside the Qt event loop: whenever the reactor has work, its
// descriptor becomes readable and one step dispatches what is ready.
#include <QObject>
#include <QSocketNotifier>

#include "platform/reactor/Reactor.h"

namespace ui::qt {

class ReactorPump : public QObject {
public:
    explicit ReactorPump(platform::Reactor& reactor);

private:
    platform::Reactor& reactor_;
    QSocketNotifier notifier_;
};

}  // namespace ui::qt
