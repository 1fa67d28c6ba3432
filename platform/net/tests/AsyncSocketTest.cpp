#include "platform/net/AsyncSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::AsyncSocket;
using platform::Reactor;

// A socket that records its notifications and lets a test react to them.
class Probe : public AsyncSocket {
public:
    using AsyncSocket::AsyncSocket;
    std::vector<std::string> events;
    std::string received;
    std::size_t pieceSize = 4096;
    bool skipEverySecond = false;  // leaves the data unread in every second notification
    std::size_t largestPiece = 0;
    std::function<void(Probe&)> afterAccept, afterConnect, afterReceive, afterSend, afterClose;

protected:
    void onAccept(int error) override { record("accept", error, afterAccept); }
    void onConnect(int error) override { record("connect", error, afterConnect); }
    void onReceive(int error) override {
        if (skipEverySecond && (skipped_ = !skipped_)) return;
        char buffer[4096];
        const platform::IoResult result = receive(buffer, std::min(pieceSize, sizeof buffer));
        if (result.bytes > 0) {
            received.append(buffer, static_cast<std::size_t>(result.bytes));
            largestPiece = std::max(largestPiece, static_cast<std::size_t>(result.bytes));
        }
        if (result.bytes > 0 && !events.empty() && events.back() == "receive") return;  // one line per run
        record(result.bytes == 0 ? "receive-end" : "receive", error, afterReceive);
    }
    void onSend(int error) override { record("send", error, afterSend); }
    void onClose(int error) override { record("close", error, afterClose); }

private:
    bool skipped_ = false;
    void record(const char* name, int error, const std::function<void(Probe&)>& then) {
        events.push_back(error ? std::string(name) + ":" + std::to_string(error) : name);
        if (then) then(*this);
    }
};

// A listening probe on a free loopback port, a client connected to it and the accepted peer.
struct Pair : ::testing::Test {
    // Declared before the sockets and so destroyed after them; their destructors still unwatch and
    // stop timers on it.
    Reactor reactor;
    Probe listener{reactor};
    Probe client{reactor};
    std::unique_ptr<Probe> server;

    void SetUp() override {
        ASSERT_TRUE(reactor.valid());
        ASSERT_EQ(listener.create(0, true), 0);
        ASSERT_EQ(listener.listen(5), 0);
        listener.afterAccept = [this](Probe& self) {
            server = std::make_unique<Probe>(reactor);
            EXPECT_EQ(self.accept(*server), 0);
        };
        client.afterConnect = [this](Probe&) { if (server) reactor.stop(); };
        ASSERT_EQ(client.create(), 0);
        ASSERT_EQ(client.connect("127.0.0.1", listener.localPort()), 0);
        // The accept and the connect may be reported in either order, so both are awaited.
        runUntil([this] { return server && !client.events.empty(); });
        ASSERT_TRUE(server);
        ASSERT_EQ(client.events, std::vector<std::string>{"connect"});
    }

    // Runs the loop until `done` holds (checked after every callback through a timer); the limit
    // is only there to end a test that hangs, generous for a loaded machine and the sanitizers.
    void runUntil(const std::function<bool()>& done) {
        auto tick = reactor.startTimer(std::chrono::milliseconds(1), true, [&] { if (done()) reactor.stop(); });
        auto limit = reactor.startTimer(std::chrono::seconds(60), false, [&] { reactor.stop(1); });
        EXPECT_EQ(reactor.run(), 0) << "timed out";
        reactor.stopTimer(tick);
        reactor.stopTimer(limit);
    }
};

TEST_F(Pair, DataArrivesInOrderThenTheEndOfStreamThenClose) {
    EXPECT_EQ(client.peerAddress(), "127.0.0.1");
    EXPECT_EQ(server->peerAddress(), "127.0.0.1");
    ASSERT_EQ(client.send("hello ", 6).bytes, 6);
    ASSERT_EQ(client.send("world", 5).bytes, 5);
    client.shutdown();
    runUntil([this] { return !server->events.empty() && server->events.back() == "close"; });
    EXPECT_EQ(server->received, "hello world");
    // Guards the index below, which would wrap around if the log held a single entry.
    ASSERT_GE(server->events.size(), 3u);
    EXPECT_EQ(server->events[server->events.size() - 2], "receive-end");
    for (std::size_t i = 0; i + 2 < server->events.size(); ++i) EXPECT_EQ(server->events[i], "receive");
}

TEST_F(Pair, APausedSocketIsToldOfNothingUntilItResumes) {
    server->pauseReading(true);
    listener.pauseReading(true);
    Probe second{reactor}, secondAccepted{reactor};
    // Replaces the callback from SetUp(), which would put a new probe in place of `server`.
    listener.afterAccept = [&](Probe& self) { EXPECT_EQ(self.accept(secondAccepted), 0); };
    ASSERT_EQ(second.create(), 0);
    // The system completes this connection from the listen backlog although the listener is
    // paused.
    ASSERT_EQ(second.connect("127.0.0.1", listener.localPort()), 0);
    ASSERT_EQ(client.send("held", 4).bytes, 4);
    bool waited = false;
    reactor.startTimer(std::chrono::milliseconds(50), false, [&] { waited = true; });
    runUntil([&] { return waited; });
    EXPECT_EQ(server->received, "");
    EXPECT_EQ(listener.events, std::vector<std::string>{"accept"});  // only the first client's

    // Nothing new is sent from here on, so both notifications have to come from what waited in the
    // system.
    server->pauseReading(false);
    listener.pauseReading(false);
    runUntil([&] { return server->received == "held" && secondAccepted.isOpen(); });
    EXPECT_EQ(server->received, "held");
    EXPECT_TRUE(secondAccepted.isOpen());
}

struct PiecesCase {
    std::size_t pieceSize;
    bool skipEverySecond;
};
struct Pieces : Pair, ::testing::WithParamInterface<PiecesCase> {};

// More than a turn's share, so that a busy socket is reported again after the other sockets' turn.
TEST_P(Pieces, PiecesArriveWholeAndInOrderBeforeTheEnd) {
    server->pieceSize = GetParam().pieceSize;
    server->skipEverySecond = GetParam().skipEverySecond;
    std::string data(300000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
    std::size_t sent = 0;
    // The end is sent only once everything has arrived.
    runUntil([&] {
        platform::IoResult result = client.send(data.data() + sent, data.size() - sent);
        if (result.bytes > 0) sent += static_cast<std::size_t>(result.bytes);
        return server->received.size() == data.size();
    });
    EXPECT_TRUE(server->received == data);
    EXPECT_LE(server->largestPiece, GetParam().pieceSize);
    client.shutdown();
    runUntil([this] { return !server->events.empty() && server->events.back() == "close"; });
    EXPECT_EQ(server->events, (std::vector<std::string>{"receive", "receive-end", "close"}));
}

INSTANTIATE_TEST_SUITE_P(AsyncSocket, Pieces,
                         ::testing::Values(PiecesCase{4096, false}, PiecesCase{1000, true}),
                         [](const ::testing::TestParamInfo<PiecesCase>& info) {
                             return "Piece" + std::to_string(info.param.pieceSize) +
                                    (info.param.skipEverySecond ? "SkippingEverySecond" : "");
                         });

TEST_F(Pair, WouldBlockIsNotAnErrorAndSendNotificationFollows) {
    std::string chunk(1 << 16, 'x');
    long sent = 0;
    // The loop is not running, so the client reads nothing and the sends below fill the buffers
    // until one would block.
    platform::IoResult result;
    while ((result = server->send(chunk.data(), chunk.size())).bytes > 0) sent += result.bytes;
    EXPECT_TRUE(result.wouldBlock()) << result.error;
    // The client's reading makes the room that lets the server become writable again.
    runUntil([this, sent] { return static_cast<long>(client.received.size()) == sent; });
    runUntil([this] { return !server->events.empty(); });
    // One would-block result gives one notification, even though the socket stays writable
    // afterwards.
    EXPECT_EQ(server->events, std::vector<std::string>{"send"});
}

TEST_F(Pair, AHandlerMayDestroyItsOwnSocket) {
    server->afterReceive = [this](Probe&) { server.reset(); };
    ASSERT_EQ(client.send("x", 1).bytes, 1);
    runUntil([this] { return !server; });
    // Destroying the server closes its descriptor, which reaches the client as the end of the
    // stream and then a close.
    runUntil([this] { return !client.events.empty() && client.events.back() == "close"; });
    EXPECT_EQ(client.events.back(), "close");
}

TEST(AsyncSocket, RefusedConnectIsReportedThroughTheNotification) {
    Reactor reactor;
    Probe spare(reactor);  // takes a free port and leaves it unused
    ASSERT_EQ(spare.create(), 0);
    std::uint16_t port = spare.localPort();
    spare.close();
    Probe client(reactor);
    client.afterConnect = [&](Probe&) { reactor.stop(); };
    ASSERT_EQ(client.create(), 0);
    // The refusal does not show in the return value; 0 says only that onConnect will tell the
    // outcome.
    ASSERT_EQ(client.connect("127.0.0.1", port), 0);
    auto limit = reactor.startTimer(std::chrono::seconds(10), false, [&] { reactor.stop(1); });
    EXPECT_EQ(reactor.run(), 0);
    reactor.stopTimer(limit);
    EXPECT_EQ(client.events, std::vector<std::string>{"connect:" + std::to_string(ECONNREFUSED)});
}

// A socket made on one loop connects on the loop it moved to, and only there.
TEST(AsyncSocket, ASocketMovesToAnotherLoopAndConnectsThere) {
    Reactor first;
    Reactor second;
    Probe listener(first);  // the system completes the handshake; nothing needs to accept
    ASSERT_EQ(listener.create(0, true), 0);
    ASSERT_EQ(listener.listen(5), 0);
    Probe starter(first);
    ASSERT_EQ(starter.create(), 0);
    Probe moved(second);
    moved.afterConnect = [&](Probe&) { second.stop(); };
    ASSERT_EQ(moved.takeOver(starter.release()), 0);
    EXPECT_FALSE(starter.isOpen());
    ASSERT_EQ(moved.connect("127.0.0.1", listener.localPort()), 0);
    auto limit = second.startTimer(std::chrono::seconds(10), false, [&] { second.stop(1); });
    EXPECT_EQ(second.run(), 0);
    second.stopTimer(limit);
    EXPECT_EQ(moved.events, std::vector<std::string>{"connect"});
    // Gives the first loop a chance to run whatever the released socket might have left there.
    first.step(std::chrono::milliseconds(50));
    EXPECT_TRUE(starter.events.empty());
    // The open check comes before the check of the argument, so an empty descriptor gives EISCONN
    // here and not EBADF.
    EXPECT_EQ(moved.takeOver(platform::UniqueFd()), EISCONN);
}

// A connection taken as a bare descriptor comes with the address it came from, here a
// client bound to another loopback address than the listener's.
TEST(AsyncSocket, ABareAcceptTellsThePeersAddress) {
    Reactor reactor;
    Probe listener(reactor);
    ASSERT_EQ(listener.create(0, true), 0);
    ASSERT_EQ(listener.listen(5), 0);
    const platform::UniqueFd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ASSERT_EQ(::inet_pton(AF_INET, "127.0.0.2", &from.sin_addr), 1);
    ASSERT_EQ(::bind(client.get(), reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(listener.localPort());
    ASSERT_EQ(::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr), 1);
    ASSERT_EQ(::connect(client.get(), reinterpret_cast<sockaddr*>(&to), sizeof to), 0);  // the system accepts it

    platform::UniqueFd accepted;
    std::string address = "stale";
    ASSERT_EQ(listener.accept(accepted, &address), 0);
    EXPECT_TRUE(accepted.valid());
    EXPECT_EQ(address, "127.0.0.2");
    EXPECT_EQ(listener.accept(accepted, &address), EAGAIN);  // none pending: the address is not touched
    EXPECT_EQ(address, "127.0.0.2");
}

TEST(AsyncSocket, BadArgumentsAreErrorsNotCrashes) {
    Reactor reactor;
    Probe socket(reactor);
    EXPECT_EQ(socket.listen(5), EBADF);
    // The missing descriptor is noticed before the buffer is looked at, so the null pointer is not
    // used.
    EXPECT_EQ(socket.receive(nullptr, 0).error, EBADF);
    ASSERT_EQ(socket.create(), 0);
    // The text is rejected before the system is asked to connect, so the socket stays usable for
    // the options below.
    EXPECT_EQ(socket.connect("not an address", 21), EINVAL);
    EXPECT_EQ(socket.setDontLinger(), 0);
    EXPECT_EQ(socket.setNoDelay(), 0);
}

}  // namespace
