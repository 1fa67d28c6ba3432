#pragma once
// The running server: the listening socket, the control connections with their numbers
// (counting from 1 in accept order, never reused), and their lines in the connection list.
// The server's loop listens and accepts; each connection runs on one of a few control loops
// (see ControlLoop.h), the least busy when it is accepted.
#include "pinftpd/core/ClientAddresses.h"
#include "pinftpd/core/ControlLoop.h"
#include "pinftpd/core/ServerEnvironment.h"
#include "platform/fs/UniqueFd.h"
#include "platform/net/AsyncSocket.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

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

    // The control loops a server runs at most: two per core (a camera waits for the network
    // and the disk as much as for its loop), up to kMostLoops, and one for every 128
    // descriptors the process may open.
    static unsigned defaultLoopCount();
    static constexpr unsigned kMostLoops = 32;
    static constexpr unsigned kDescriptorsPerLoop = 128;

    // On the server's loop: start, stop, accept and the close of a connection by its number.
    // Listens on the configured port and logs the START line; 0 or the errno of the failure.
    int start();
    // Logs the QUIT line, stops listening and closes every connection (transfers aborted).
    void stop();
    void onAccept();
    // Closes the connection of that number, on whichever loop it runs, before it returns;
    // nothing when it is no longer open.
    void closeConnection(int number);
    // On the connection's own loop; nothing when it is no longer open.
    void closeConnection(CCommandSocket& connection);

    std::uint16_t listeningPort() const;
    const ServerEnvironment& environment() const { return environment_; }

private:
    using Position = std::list<std::unique_ptr<CCommandSocket>>::iterator;
    ControlLoop* leastBusy();
    void serve(ControlLoop& loop, int number, platform::UniqueFd socket, std::string address);
    void close(ControlLoop& loop, Position connection);
    void closeAll(const std::function<void()>& whileHeld);
    void pauseAccepting();

    ServerEnvironment environment_;
    std::unique_ptr<CListeningSocket> listener_;
    // Made as connections need them; their threads never touch this vector.
    std::vector<std::unique_ptr<ControlLoop>> loops_;
    const unsigned loopCount_ = defaultLoopCount();
    ClientAddresses addresses_;
    platform::Reactor::TimerId acceptPause_ = 0;
    int counter_ = 0;
};

// "%Y/%m/%d %H:%M:%S" of the local time now.
std::string localTimestamp();

}  // namespace pinftpd
