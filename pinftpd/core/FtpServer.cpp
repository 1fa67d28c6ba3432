#include "pinftpd/core/FtpServer.h"

#include "pinftpd/core/CommandSocket.h"
#include "pinftpd/core/Version.h"

#include <sys/socket.h>

#include <cerrno>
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

namespace {

// How long the server stops accepting when it has no descriptor left for a connection.
constexpr std::chrono::milliseconds kAcceptPause{100};

// The server's START and QUIT lines.
std::string lifeLine(std::string_view event) {
    return "Pinova Server " + std::string(productVersion()) + " --- " + std::string(event) + " --- " +
           localTimestamp() + ".\r\n";
}

bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

}  // namespace

CFtpServer::CFtpServer(ServerEnvironment environment)
    : environment_(std::move(environment)),
      workers_(environment_.reactor, environment_.log, DataWorkers::defaultCount()),
      closed_(environment_.reactor) {}

CFtpServer::~CFtpServer() {
    if (acceptPause_) environment_.reactor.stopTimer(acceptPause_);
    while (!connections_.empty()) close(connections_.begin());
}

int CFtpServer::start() {
    listener_ = std::make_unique<CListeningSocket>(environment_.reactor, *this);
    // Address reuse lets a restarted server listen again while old connections linger. The
    // backlog is the system's largest: here a full accept queue does not refuse a camera, it
    // leaves the camera's connection hanging for up to a minute.
    int error = listener_->create(environment_.config.port, true);
    if (error == 0) error = listener_->listen(SOMAXCONN);
    if (error != 0) return error;
    environment_.log.write(lifeLine("START"));
    return 0;
}

void CFtpServer::stop() {
    environment_.log.write(lifeLine("QUIT"));
    environment_.log.flush();  // the session is in the file before anything of the stop can hang
    listener_.reset();
    while (!connections_.empty()) close(connections_.begin());
}

void CFtpServer::onAccept() {
    auto connection = std::make_unique<CCommandSocket>(environment_.reactor, *this);
    if (int error = listener_->accept(*connection); error != 0) {
        // The pending connection stays queued; trying again at once would only spin.
        if (outOfDescriptors(error)) pauseAccepting();
        return;
    }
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
    closed_.release(std::move(connection));  // a handler of it may still be running
}

void CFtpServer::pauseAccepting() {
    if (acceptPause_) return;
    listener_->pauseReading(true);
    acceptPause_ = environment_.reactor.startTimer(kAcceptPause, false, [this] {
        acceptPause_ = 0;
        if (listener_) listener_->pauseReading(false);
    });
}

std::uint16_t CFtpServer::listeningPort() const { return listener_ ? listener_->localPort() : 0; }

}  // namespace pinftpd
