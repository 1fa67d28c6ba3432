#include "pinftpd/core/FtpServer.h"

#include "pinftpd/core/CommandSocket.h"

#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <future>
#include <latch>
#include <thread>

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

// The server's START and QUIT lines; "1.0" is part of their fixed text, not the build's version.
std::string lifeLine(std::string_view event) {
    return "Pinova Server 1.0 --- " + std::string(event) + " --- " + localTimestamp() + ".\r\n";
}

bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

}  // namespace

CFtpServer::CFtpServer(ServerEnvironment environment) : environment_(std::move(environment)) {}

CFtpServer::~CFtpServer() {
    if (acceptPause_) environment_.reactor.stopTimer(acceptPause_);
    listener_.reset();
    closeAll([] {});
}

// A loop costs three descriptors; with a small descriptor table they are left to the connections.
unsigned CFtpServer::defaultLoopCount() {
    rlimit limit{};
    const rlim_t descriptors = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    const rlim_t affordable = std::min<rlim_t>(descriptors / kDescriptorsPerLoop, kMostLoops);
    return std::clamp(std::min(2 * std::thread::hardware_concurrency(), static_cast<unsigned>(affordable)), 1u, kMostLoops);
}

int CFtpServer::start() {
    listener_ = std::make_unique<CListeningSocket>(environment_.reactor, *this);
    // Address reuse lets a restarted server listen again while old connections linger. The
    // backlog is the system's largest: here a full accept queue does not refuse a camera, it
    // leaves the camera's connection hanging for up to a minute.
    int error = listener_->create(environment_.config.current()->port, true);
    if (error == 0) error = listener_->listen(SOMAXCONN);
    if (error != 0) return error;
    environment_.log.write(lifeLine("START"));
    return 0;
}

void CFtpServer::stop() {
    closeAll([this] {
        environment_.log.write(lifeLine("QUIT"));
        environment_.log.flush();  // the session is in the file before anything of the stop can hang
        listener_.reset();
    });
}

// The number is taken here, in accept order; the connection is made on its loop, where its
// greeting and the accept line follow one another.
void CFtpServer::onAccept() {
    ControlLoop* loop = leastBusy();
    platform::UniqueFd socket;
    std::string address;
    const int error = loop ? listener_->accept(socket, &address) : EMFILE;  // no descriptor left for a loop
    if (error != 0) {
        // The pending connection stays queued; trying again at once would only spin.
        if (outOfDescriptors(error)) pauseAccepting();
        return;
    }
    // One host beyond its share is closed at once, before it costs a number or a loop's time.
    switch (addresses_.take(address, environment_.config.current()->connectionsPerAddress)) {
    case ClientAddresses::Taken::Yes: break;
    case ClientAddresses::Taken::RefusedFirst:
        environment_.log.write("      ( Too many connections from " + address + "; further ones are closed. )\r\n");
        return;
    case ClientAddresses::Taken::Refused: return;
    }
    ++loop->open;
    const int number = ++counter_;
    auto handed = std::make_shared<platform::UniqueFd>(std::move(socket));  // a posted callable is copied
    loop->reactor.post([this, loop, number, handed, address = std::move(address)]() mutable {
        serve(*loop, number, std::move(*handed), std::move(address));
    });
}

void CFtpServer::serve(ControlLoop& loop, int number, platform::UniqueFd socket, std::string address) {
    auto connection = std::make_unique<CCommandSocket>(loop, *this);
    if (connection->takeOverConnected(std::move(socket)) != 0) {
        --loop.open;
        addresses_.giveBack(address);
        return;
    }
    // Each reply is one send; the camera must not wait for it behind a delayed acknowledgement.
    (void)connection->setNoDelay();
    CCommandSocket& accepted = *loop.connections.emplace_back(std::move(connection));
    accepted.initialise(number, address);
    // The journal's copy names the client after the usual text, so that failed logins can be
    // traced to it.
    const std::string line = "->(" + std::to_string(number) + ") Accepted client connection.";
    environment_.log.write(line, line + " (" + address + ")");
}

// An idle loop, else a new one while the count allows, else the least busy; none when there is
// no loop and none can be made.
ControlLoop* CFtpServer::leastBusy() {
    ControlLoop* chosen = nullptr;
    for (auto& loop : loops_)
        if (!chosen || loop->open < chosen->open) chosen = loop.get();
    if ((!chosen || chosen->open > 0) && loops_.size() < loopCount_) {
        auto loop = std::make_unique<ControlLoop>(environment_.log);
        if (loop->valid()) {
            loop->start();
            return loops_.emplace_back(std::move(loop)).get();
        }
    }
    return chosen;
}

void CFtpServer::closeConnection(int number) {
    for (auto& each : loops_) {
        ControlLoop& loop = *each;
        loop.run([&] {
            for (auto it = loop.connections.begin(); it != loop.connections.end(); ++it)
                if ((*it)->number() == number) return close(loop, it);
        });
    }
}

void CFtpServer::closeConnection(CCommandSocket& connection) {
    ControlLoop& loop = connection.loop();
    for (auto it = loop.connections.begin(); it != loop.connections.end(); ++it)
        if (it->get() == &connection) return close(loop, it);
}

void CFtpServer::close(ControlLoop& loop, Position position) {
    std::unique_ptr<CCommandSocket> connection = std::move(*position);
    loop.connections.erase(position);
    --loop.open;
    addresses_.giveBack(connection->address());
    if (!connection->label().empty())
        environment_.connections.remove(CConnectionList::keyPrefix(connection->number(), connection->label()));
    connection->abortTransfer();
    connection->shutdown();
    connection->close();
    loop.closed.release(std::move(connection));  // a handler of it may still be running
}

// Every loop stops in a step of its own; once all have, `whileHeld` runs here, and then each
// loop closes its connections in that same step. So nothing of any connection happens between
// `whileHeld` and its close, as if all of them ran on this loop: no reply or log line of a
// connection follows the QUIT line.
void CFtpServer::closeAll(const std::function<void()>& whileHeld) {
    std::latch held(static_cast<std::ptrdiff_t>(loops_.size()));
    std::latch closed(static_cast<std::ptrdiff_t>(loops_.size()));
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    for (auto& each : loops_) {
        ControlLoop& loop = *each;
        loop.reactor.post([&, released] {
            held.count_down();
            released.wait();
            while (!loop.connections.empty()) close(loop, loop.connections.begin());
            closed.count_down();
        });
    }
    held.wait();
    whileHeld();
    release.set_value();
    closed.wait();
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
