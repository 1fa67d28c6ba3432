#pragma once
// The running server: the listening socket, the control connections in accept order with
// their numbers (counting from 1, never reused), and their lines in the connection list.
#include "pinftpd/core/DataWorkers.h"
#include "pinftpd/core/DeferredRelease.h"
#include "pinftpd/core/ServerEnvironment.h"
#include "platform/net/AsyncSocket.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

namespace pinftpd {

class CCommandSocket;
class CFtpServer;

class CListeningSocket : public platform::AsyncSocket {
public:
    CListeningSocket(platform::Reactor& reactor, CFtpServer& server) : AsyncSocket(reactor), server_(server) {}

protected:
    void onAccept(int error) override;

private:
    CFtpServer& server_;
};

class CFtpServer {
public:
    explicit CFtpServer(ServerEnvironment environment);
    ~CFtpServer();
    CFtpServer(const CFtpServer&) = delete;
    CFtpServer& operator=(const CFtpServer&) = delete;

    // Listens on the configured port and logs the START line; 0 or the errno of the failure.
    int start();
    // Logs the QUIT line, stops listening and closes every connection (transfers aborted).
    void stop();
    void onAccept();
    // Both do nothing for a connection that is no longer open.
    void closeConnection(CCommandSocket& connection);
    void closeConnection(int number);

    std::uint16_t listeningPort() const;
    std::size_t connectionCount() const { return connections_.size(); }
    const ServerEnvironment& environment() const { return environment_; }
    DataWorkers& dataWorkers() { return workers_; }

private:
    void close(std::list<std::unique_ptr<CCommandSocket>>::iterator connection);
    void pauseAccepting();

    ServerEnvironment environment_;
    DataWorkers workers_;  // declared before the connections, which it outlives
    std::unique_ptr<CListeningSocket> listener_;
    std::list<std::unique_ptr<CCommandSocket>> connections_;
    DeferredRelease<CCommandSocket> closed_;
    platform::Reactor::TimerId acceptPause_ = 0;
    int counter_ = 0;
};

// "%Y/%m/%d %H:%M:%S" of the local time now.
std::string localTimestamp();

}  // namespace pinftpd
