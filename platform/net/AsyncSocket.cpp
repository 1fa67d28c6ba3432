#include "platform/net/AsyncSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace platform {

namespace {

std::string addressText(const sockaddr_in& address, socklen_t length) {
    if (length < sizeof address || address.sin_family != AF_INET) return {};
    char text[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) ? text : "";
}

}  // namespace

bool IoResult::wouldBlock() const { return error == EAGAIN || error == EWOULDBLOCK; }

AsyncSocket::AsyncSocket(Reactor& reactor) : reactor_(reactor), alive_(std::make_shared<bool>(true)) {}

// The token is cleared first: dispatch() and deliverReceives() keep their own reference to it and
// read it after a handler returns, when the members may be gone.
AsyncSocket::~AsyncSocket() {
    *alive_ = false;
    close();
}

int AsyncSocket::create(std::uint16_t port, bool reuseAddress) {
    if (fd_) return EISCONN;
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return errno;
    int on = 1;
    if (reuseAddress && ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return errno;
    if (port == 0) {  // connect() and listen() bind such a socket themselves, to all local addresses
        fd_ = std::move(fd);
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return errno;
    fd_ = std::move(fd);
    return 0;
}

int AsyncSocket::listen(int backlog) {
    if (!fd_) return EBADF;
    if (::listen(fd_.get(), backlog) != 0) return errno;
    role_ = Role::Listening;
    updateWatch();
    // A zero watch id means the descriptor is not being watched, and it is reported as ENOMEM
    // whatever the cause.
    return watch_ ? 0 : ENOMEM;
}

int AsyncSocket::accept(AsyncSocket& into) {
    if (into.fd_) return EISCONN;
    UniqueFd fd;
    if (int error = accept(fd)) return error;
    return into.takeOverConnected(std::move(fd));
}

int AsyncSocket::accept(UniqueFd& into, std::string* peerAddress) {
    if (!fd_ || role_ != Role::Listening) return EINVAL;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    into.reset(::accept4(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!into) return errno;
    if (peerAddress) *peerAddress = addressText(address, length);
    return 0;
}

int AsyncSocket::connect(const std::string& host, std::uint16_t port) {
    if (!fd_) return EBADF;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return EINVAL;
    // EINPROGRESS is the normal answer of a non-blocking connect, so it counts as started.
    if (::connect(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)
        return errno;
    // Also an immediate success is reported through onConnect, once the socket is writable.
    role_ = Role::Connecting;
    updateWatch();
    return watch_ ? 0 : ENOMEM;
}

IoResult AsyncSocket::receive(void* buffer, std::size_t size) {
    if (!fd_) return {-1, EBADF};
    IoResult received = noteReceived(::recv(fd_.get(), buffer, size, 0), size);
    tookData_ = tookData_ || received.bytes > 0;
    return received;
}

// The bookkeeping of every read from the system: `count` as recv(2) gave it.
IoResult AsyncSocket::noteReceived(ssize_t count, std::size_t size) {
    if (count < 0) return {-1, errno};
    filledBuffer_ = size > 0 && static_cast<std::size_t>(count) == size;
    fromSystem_ += static_cast<std::size_t>(count);
    if (count == 0 && size > 0 && !peerClosed_) {
        // The end of the stream: tell the owner once, after the handler that read it. Inside a
        // receive notification that is right after it (most owners close the socket then, and
        // the watch needs no change); elsewhere by a step of its own.
        peerClosed_ = true;
        if (delivering_) {
            closePending_ = true;
        } else {
            updateWatch();
            closeTimer_ = reactor_.startTimer(std::chrono::milliseconds(0), false, [this] {
                closeTimer_ = 0;
                onClose(0);
            });
        }
    }
    return {static_cast<long>(count), 0};
}

IoResult AsyncSocket::send(const void* data, std::size_t size) {
    if (!fd_) return {-1, EBADF};
    ssize_t count = ::send(fd_.get(), data, size, MSG_NOSIGNAL);
    if (count < 0) {
        IoResult result{-1, errno};
        // Further would-block results change nothing until dispatch() has reported writability and
        // cleared the flag.
        if (result.wouldBlock() && !wantSend_) {
            wantSend_ = true;
            updateWatch();
        }
        return result;
    }
    return {static_cast<long>(count), 0};
}

void AsyncSocket::pauseReading(bool paused) {
    if (paused == readingPaused_) return;
    readingPaused_ = paused;
    if (fd_) updateWatch();
}

void AsyncSocket::shutdown() {
    if (fd_) ::shutdown(fd_.get(), SHUT_RDWR);
}

void AsyncSocket::close() {
    if (watch_) reactor_.unwatch(watch_);
    if (closeTimer_) reactor_.stopTimer(closeTimer_);
    fd_.reset();
    watch_ = 0;
    closeTimer_ = 0;
    role_ = Role::None;
    wantSend_ = false;
    peerClosed_ = false;
    closePending_ = false;
    readingPaused_ = false;
}

UniqueFd AsyncSocket::release() {
    // Moved out first, so that close() cleans up the watch and timers but finds no descriptor to
    // close.
    UniqueFd fd = std::move(fd_);
    close();
    return fd;
}

int AsyncSocket::takeOver(UniqueFd fd) {
    if (fd_) return EISCONN;
    if (!fd) return EBADF;
    // The role stays None, so nothing is watched until connect() sets one.
    fd_ = std::move(fd);
    return 0;
}

int AsyncSocket::takeOverConnected(UniqueFd fd) {
    if (fd_) return EISCONN;
    if (!fd) return EBADF;
    adopt(std::move(fd), Role::Connected);
    return watch_ ? 0 : ENOMEM;
}

int AsyncSocket::setDontLinger() {
    if (!fd_) return EBADF;
    linger value{};
    value.l_onoff = 0;
    return ::setsockopt(fd_.get(), SOL_SOCKET, SO_LINGER, &value, sizeof value) == 0 ? 0 : errno;
}

int AsyncSocket::setNoDelay() {
    if (!fd_) return EBADF;
    int on = 1;
    return ::setsockopt(fd_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 ? 0 : errno;
}

std::string AsyncSocket::peerAddress() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (!fd_ || ::getpeername(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return addressText(address, length);
}

std::uint16_t AsyncSocket::localPort() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (!fd_ || ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

void AsyncSocket::adopt(UniqueFd fd, Role role) {
    fd_ = std::move(fd);
    role_ = role;
    updateWatch();
}

void AsyncSocket::updateWatch() {
    unsigned events = 0;
    switch (role_) {
    case Role::Listening: events = readingPaused_ ? 0u : unsigned(Reactor::Readable); break;
    // The system signals a finished connect, good or bad, through writability.
    case Role::Connecting: events = Reactor::Writable; break;
    case Role::Connected:
        // This can come to 0, for example when paused with no send waiting. The watch is still
        // kept, as epoll reports errors and hangups unasked.
        events = (peerClosed_ || readingPaused_ ? 0u : unsigned(Reactor::Readable)) |
                 (wantSend_ ? unsigned(Reactor::Writable) : 0u);
        break;
    case Role::None: break;
    }
    if (role_ == Role::None) {
        if (watch_) reactor_.unwatch(watch_);
        watch_ = 0;
    } else if (watch_) {
        reactor_.modify(watch_, events);
    } else {
        watch_ = reactor_.watch(fd_.get(), events, [this](unsigned ready) { dispatch(ready); });
    }
}

// Reading SO_ERROR also clears it, so callers must keep the result instead of asking twice.
int AsyncSocket::pendingError() const {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

// A handler may destroy this object, so after each handler only the `alive` token is read.
void AsyncSocket::dispatch(unsigned ready) {
    std::shared_ptr<bool> alive = alive_;
    switch (role_) {
    case Role::Listening:
        onAccept((ready & Reactor::Error) ? pendingError() : 0);
        return;
    case Role::Connecting: {
        int error = pendingError();
        if (error == 0 && (ready & (Reactor::Error | Reactor::Hangup))) error = ECONNRESET;
        if (error == 0) {
            role_ = Role::Connected;
            updateWatch();
        } else {
            reactor_.unwatch(watch_);
            watch_ = 0;
        }
        onConnect(error);
        return;
    }
    case Role::Connected:
        break;
    case Role::None:
        return;
    }
    if (ready & Reactor::Error) {
        int error = pendingError();
        reactor_.unwatch(watch_);
        watch_ = 0;
        onClose(error ? error : ECONNRESET);
        return;
    }
    if ((ready & Reactor::Readable) && !peerClosed_ && !readingPaused_) {
        deliverReceives();
        if (!*alive) return;
    }
    if ((ready & Reactor::Writable) && wantSend_) {
        wantSend_ = false;
        updateWatch();
        onSend(0);
        if (!*alive) return;
    }
    if ((ready & Reactor::Hangup) && !(ready & Reactor::Readable) && watch_) {
        // Nothing more will come; an end of stream already seen is reported by its timer.
        reactor_.unwatch(watch_);
        watch_ = 0;
        if (!peerClosed_) onClose(0);
    }
}

// A read that filled its buffer most likely left more behind: report it again at once
// instead of asking epoll, until the turn's share is taken and the other sockets get theirs.
void AsyncSocket::deliverReceives() {
    std::shared_ptr<bool> alive = alive_;
    std::size_t turn = 0;
    while (!peerClosed_ && !readingPaused_ && role_ == Role::Connected) {
        tookData_ = false;
        fromSystem_ = 0;
        delivering_ = true;
        onReceive(0);
        if (!*alive) return;
        delivering_ = false;
        if (closePending_) {
            closePending_ = false;
            onClose(0);
            // An owner that keeps the socket open hears no more readability.
            if (*alive && peerClosed_ && watch_) updateWatch();
            return;
        }
        turn += fromSystem_;
        if (!tookData_ || !filledBuffer_ || turn >= kTurnBytes) break;
    }
}

}  // namespace platform
