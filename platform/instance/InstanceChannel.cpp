#include "platform/instance/InstanceChannel.h"

#include "platform/instance/InstancePaths.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace platform {
namespace {

// Longer than any request; a client that sends more without a line end is ignored.
constexpr std::size_t kLongestLine = 64;

std::optional<InstanceRequest> parseRequest(std::string_view line) {
    if (line == "show") return InstanceRequest::Show;
    if (line == "close") return InstanceRequest::Close;
    return std::nullopt;
}

std::string_view requestLine(InstanceRequest request) {
    return request == InstanceRequest::Show ? "show\n" : "close\n";
}

bool toAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

bool fromSameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

}  // namespace

std::unique_ptr<InstanceChannel> InstanceChannel::listen(Reactor& reactor, const NamedMutex& mutex,
                                                         std::string_view title, Handler handler) {
    if (!mutex.held() || !handler) return nullptr;
    std::string path = instanceSocketPath(title);
    sockaddr_un address;
    if (!toAddress(path, address)) return nullptr;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return nullptr;
    ::unlink(path.c_str());  // left by an instance that ended without removing it
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.get(), SOMAXCONN) != 0)
        return nullptr;
    std::unique_ptr<InstanceChannel> channel(
        new InstanceChannel(reactor, std::move(fd), std::move(path), std::move(handler)));
    if (channel->watch_ == 0) return nullptr;
    return channel;
}

InstanceChannel::InstanceChannel(Reactor& reactor, UniqueFd fd, std::string path, Handler handler)
    : reactor_(reactor), fd_(std::move(fd)), path_(std::move(path)), handler_(std::move(handler)) {
    struct stat file{};
    if (::lstat(path_.c_str(), &file) == 0) {
        device_ = file.st_dev;
        inode_ = file.st_ino;
    }
    watch_ = reactor_.watch(fd_.get(), Reactor::Readable, [this](unsigned) { acceptAll(); });
}

InstanceChannel::~InstanceChannel() {
    while (!connections_.empty()) drop(connections_.begin()->first);
    reactor_.unwatch(watch_);
    fd_.reset();
    // Remove the socket file only while it is still ours.
    struct stat file{};
    if (::lstat(path_.c_str(), &file) == 0 && file.st_dev == device_ && file.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
}

void InstanceChannel::acceptAll() {
    for (;;) {
        UniqueFd connection(::accept4(fd_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!connection) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // none left waiting
        }
        const int fd = connection.get();
        const Reactor::WatchId watch =
            fromSameUser(fd) ? reactor_.watch(fd, Reactor::Readable, [this, fd](unsigned) { readFrom(fd); }) : 0;
        if (watch != 0) connections_.emplace(fd, Connection{std::move(connection), watch, {}});
    }
}

// Reads what has arrived without waiting; once the line is complete (or the client has
// ended or sent too much) the connection is closed and a known request is handled.
void InstanceChannel::readFrom(int fd) {
    std::string& received = connections_.at(fd).received;
    for (;;) {
        char buffer[kLongestLine + 1];
        const ssize_t count = ::recv(fd, buffer, sizeof buffer - received.size(), 0);
        if (count > 0) {
            received.append(buffer, static_cast<std::size_t>(count));
            if (received.find('\n') == std::string::npos && received.size() <= kLongestLine) continue;
            break;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (count < 0) received.clear();  // a broken connection carries no request
        break;                            // the client has ended: a last line needs no line end
    }
    const auto request = parseRequest(received.substr(0, received.find('\n')));
    drop(fd);
    if (!request) return;
    const Handler handler = handler_;  // the handler may destroy this channel
    handler(*request);
}

void InstanceChannel::drop(int fd) {
    const auto found = connections_.find(fd);
    reactor_.unwatch(found->second.watch);
    connections_.erase(found);
}

bool sendToInstance(std::string_view title, InstanceRequest request) {
    sockaddr_un address;
    if (!toAddress(instanceSocketPath(title), address)) return false;
    // Non-blocking, so that an instance that hangs cannot hang this one too.
    const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return false;
    const std::string_view line = requestLine(request);
    return ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
           ::send(fd.get(), line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

}  // namespace platform
