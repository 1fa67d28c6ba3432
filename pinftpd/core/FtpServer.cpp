#include "pinftpd/core/FtpServer.h"

#include "pinftpd/core/CommandSocket.h"

#include <sys/socket.h>

#include <ctime>

namespace pinftpd {

std::string localTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

void CListeningSocket::onAccept(int error) {
    if (error == 0) server_.onAccept();
}

CFtpServer::CFtpServer(ServerEnvironment environment) : environment_(std::move(environment)) {}

CFtpServer::~CFtpServer() {
    while (!connections_.empty()) close(connections_.begin());
}

bool CFtpServer::start() {
    listener_ = std::make_unique<CListeningSocket>(environment_.reactor, *this);
    // Address reuse lets a restarted server listen again while old connections linger. The
    // backlog is the system's largest: here a full accept queue does not refuse a camera, it
    // leaves the camera's connection hanging for up to a minute.
    if (listener_->create(environment_.config.port, true) != 0 || listener_->listen(SOMAXCONN) != 0) return false;
    environment_.log.write("Pinova Server 1.0 --- START --- " + localTimestamp() + ".\r\n");
    return true;
}

void CFtpServer::stop() {
    environment_.log.write("Pinova Server 1.0 --- QUIT --- " + localTimestamp() + ".\r\n");
    listener_.reset();
    while (!connections_.empty()) close(connections_.begin());
}

void CFtpServer::onAccept() {
    auto connection = std::make_unique<CCommandSocket>(environment_.reactor, *this);
    if (listener_->accept(*connection) != 0) return;
    // Each reply is one send; the camera must not wait for it behind a delayed acknowledgement.
    (void)connection->setNoDelay();
    CCommandSocket& accepted = *connections_.emplace_back(std::move(connection));
    ++counter_;
    accepted.initialise(counter_);
    environment_.log.write("->(" + std::to_string(counter_) + ") Accepted client connection.");
}

void CFtpServer::closeConnection(CCommandSocket& connection) {
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
        if (it->get() == &connection) return close(it);
}

void CFtpServer::closeConnection(int number) {
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
        if ((*it)->number() == number) return close(it);
}

void CFtpServer::close(std::list<std::unique_ptr<CCommandSocket>>::iterator position) {
    std::unique_ptr<CCommandSocket> connection = std::move(*position);
    connections_.erase(position);
    if (!connection->label().empty())
        environment_.connections.remove(CConnectionList::keyPrefix(connection->number(), connection->label()));
    connection->abortTransfer();
    connection->shutdown();
    connection->close();
}

std::uint16_t CFtpServer::listeningPort() const { return listener_ ? listener_->localPort() : 0; }

}  // namespace pinftpd
