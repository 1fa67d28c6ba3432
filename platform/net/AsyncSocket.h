#pragma once
// Non-blocking IPv4 TCP sockets driven by a Reactor. A derived class overrides the
// notifications it cares about; they arrive on the reactor's thread in the order the
// socket becomes ready:
//   onAccept   a listening socket has a pending connection
//   onConnect  a connect started by connect() has completed (error 0) or failed (errno)
//   onReceive  data (or the end of the stream) can be read; a handler that leaves data
//              unread gets the notification again
//   onSend     a send that would have blocked can be retried
//   onClose    the peer closed the connection (error 0) or it broke (errno)
// Would-block is never an error: receive() and send() report it through IoResult, and the
// matching notification follows when the socket is ready again. A handler may destroy its
// own socket object; nothing touches the object after a handler returns.
#include "platform/fs/UniqueFd.h"
#include "platform/reactor/Reactor.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct IoResult {
    long bytes = 0;  // bytes moved, or -1 when `error` is set
    int error = 0;   // errno of a failure, 0 on success
    bool wouldBlock() const;
};

class AsyncSocket {
public:
    explicit AsyncSocket(Reactor& reactor);
    virtual ~AsyncSocket();
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;

    // Makes a stream socket bound to `port` on all local addresses (0: any free port).
    // Returns 0 or the errno of the failure.
    int create(std::uint16_t port = 0, bool reuseAddress = false);
    int listen(int backlog);
    // Takes one pending connection into `into`, which must not be open yet.
    int accept(AsyncSocket& into);
    // Takes one pending connection as a bare descriptor, for a socket on another reactor's
    // loop to adopt there with takeOverConnected(); 0 or the errno of the failure. With
    // `peerAddress`, the peer's dotted IPv4 text (empty when unknown) comes with it.
    int accept(UniqueFd& into, std::string* peerAddress = nullptr);
    // Starts connecting to a dotted IPv4 address. 0 means the attempt is under way (or
    // already done) and onConnect follows; anything else is the errno of a failure.
    int connect(const std::string& host, std::uint16_t port);

    IoResult receive(void* buffer, std::size_t size);
    IoResult send(const void* data, std::size_t size);
    // Stops (true) or resumes (false) the receive and accept notifications, for an owner that
    // cannot take more now; what arrives meanwhile waits in the system. A peer's close or a
    // broken connection is still reported.
    void pauseReading(bool paused);
    bool readingPaused() const { return readingPaused_; }

    // Moving a socket made by create() to another reactor's loop before it connects:
    // release() takes the descriptor out (no notification follows here), takeOver() adopts it
    // on this socket's reactor, where connect() follows.
    UniqueFd release();
    int takeOver(UniqueFd fd);
    // Adopts a connection accepted elsewhere (accept(UniqueFd&)) on this socket's reactor.
    int takeOverConnected(UniqueFd fd);

    // SHUT_RDWR; the descriptor stays open until close().
    void shutdown();
    void close();
    // Closing returns at once and the system finishes the shutdown (the default here).
    int setDontLinger();
    // Sends small messages at once instead of holding them until earlier data is
    // acknowledged; for request-and-reply protocols whose peer delays its acknowledgements.
    int setNoDelay();

    bool isOpen() const { return fd_.valid(); }
    int descriptor() const { return fd_.get(); }
    std::string peerAddress() const;  // dotted IPv4 text, empty when unknown
    std::uint16_t localPort() const;

protected:
    virtual void onAccept(int /*error*/) {}
    virtual void onConnect(int /*error*/) {}
    virtual void onReceive(int /*error*/) {}
    virtual void onSend(int /*error*/) {}
    virtual void onClose(int /*error*/) {}

    Reactor& reactor() const { return reactor_; }

private:
    // How much one socket takes from the system before the other sockets get their turn.
    static constexpr std::size_t kTurnBytes = 32 * 4096;
    enum class Role { None, Listening, Connecting, Connected };

    void adopt(UniqueFd fd, Role role);
    void updateWatch();
    void dispatch(unsigned events);
    void deliverReceives();
    IoResult noteReceived(ssize_t count, std::size_t size);
    int pendingError() const;

    Reactor& reactor_;
    UniqueFd fd_;
    Role role_ = Role::None;
    Reactor::WatchId watch_ = 0;
    Reactor::TimerId closeTimer_ = 0;
    bool wantSend_ = false;     // a send would have blocked: report writability once
    bool readingPaused_ = false;
    bool peerClosed_ = false;   // receive() saw the end of the stream
    bool delivering_ = false;   // inside onReceive() of deliverReceives()
    bool closePending_ = false; // the end of the stream seen there, onClose() not yet called
    bool filledBuffer_ = false; // the last read from the system took as much as it asked for
    bool tookData_ = false;     // receive() handed out bytes during the current notification
    std::size_t fromSystem_ = 0;  // bytes read from the system during the current notification
    std::shared_ptr<bool> alive_;  // false once destroyed; read by dispatch() between handlers
};

}  // namespace platform
