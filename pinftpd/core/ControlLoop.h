#pragma once
// One of the loops the control connections run on: a thread with a Reactor of its own that
// runs the connections given to it with their replies, log lines and data connections. The
// server spreads its connections over a few of these, so that twenty cameras do not wait for
// one core, nor one camera for the steps of another.
//
// A connection is made, driven and destroyed on its loop's thread; its list (`connections`)
// is touched there only. Another thread reaches them through run().
#include "pinftpd/core/DataTransfers.h"
#include "pinftpd/core/DeferredRelease.h"
#include "pinftpd/core/ServerLog.h"
#include "platform/reactor/Reactor.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

namespace pinftpd {

class CCommandSocket;

class ControlLoop {
public:
    // start() runs it on its thread.
    explicit ControlLoop(CServerLog& log);
    // Stops and joins the thread; connections still open are destroyed with it (close them first).
    ~ControlLoop();
    ControlLoop(const ControlLoop&) = delete;
    ControlLoop& operator=(const ControlLoop&) = delete;

    bool valid() const { return reactor.valid(); }
    void start();
    // Runs `work` on this loop's thread and returns once it is done; the caller is the server's
    // loop, which no loop ever waits for.
    void run(const std::function<void()>& work);

    platform::Reactor reactor;
    DataTransfers transfers;  // declared before the connections, which it outlives
    std::list<std::unique_ptr<CCommandSocket>> connections;
    DeferredRelease<CCommandSocket> closed;
    // Connections given to this loop and not yet closed: counted up by the server's loop when it
    // hands one over, down on this loop when one closes.
    std::atomic<int> open{0};

private:
    std::thread thread_;
};

}  // namespace pinftpd
