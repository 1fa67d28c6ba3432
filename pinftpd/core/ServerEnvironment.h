#pragma once
// What the server, its connections and their transfers work with.
#include "pinftpd/core/ConnectionList.h"
#include "pinftpd/core/ServerConfig.h"
#include "pinftpd/core/ServerLog.h"
#include "platform/reactor/Reactor.h"

#include <chrono>
#include <functional>

namespace pinftpd {

// Time limits fixed in the product; only the peer tests' server shortens them.
struct ServerLimits {
    int idleSeconds = 90;   // a transfer without a sign of life ends
    int loginSeconds = 30;  // a control connection that has not logged in by then is closed
};

// What the server and its connections work with; all of it outlives the server.
struct ServerEnvironment {
    platform::Reactor& reactor;  // the server's loop, which listens and accepts
    const PublishedConfig& config;  // read at every command, so Apply takes effect at once
    CServerLog& log;
    CConnectionList& connections;
    // Asks the server's loop to close the control connection of that number, by a later step;
    // called on the connection's loop.
    std::function<void(int number)> postTimeout;
    ServerLimits limits;
    std::chrono::milliseconds idleTick{1000};  // the watchdog counts idleSeconds of these
};

}  // namespace pinftpd
