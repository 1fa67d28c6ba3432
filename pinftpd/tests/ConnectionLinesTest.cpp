// The connection list as the control window will show it, driven by real connections to a
// server running its loop on a second thread.
#include "pinftpd/core/ServerControl.h"

#include "platform/testing/TestFiles.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace pinftpd {
namespace {

using Lines = std::vector<std::string>;

// A blocking client socket; replies are read line by line.
class Client {
public:
    // Connects over loopback and takes the greeting off the stream, so that the first command()
    // reads its own reply and not the greeting.
    explicit Client(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Ten seconds without a byte make recv fail, so a missing reply ends readLine() instead of
        // hanging the test.
        timeval timeout{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        readLine();  // the greeting
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Sends one line and reads one reply line. A second reply, such as the 226 that follows the
    // 150 of STOR, is left for an extra readLine().
    std::string command(const std::string& line) {
        const std::string data = line + "\r\n";
        EXPECT_EQ(::send(fd_, data.data(), data.size(), MSG_NOSIGNAL), static_cast<ssize_t>(data.size()));
        return readLine();
    }
    // Reads byte by byte so that nothing after the LF is consumed. The LF is dropped and the CR
    // stays; a closed connection or a time-out returns what has come so far, possibly nothing.
    std::string readLine() {
        std::string line;
        char c = 0;
        while (::recv(fd_, &c, 1, 0) == 1 && c != '\n') line += c;
        return line;
    }

private:
    int fd_;
};

class LiveServer : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    platform::Reactor reactor;
    CServerConfig config;
    CServerControl control{reactor, config, platform::Profile("VEXLO", "PinftpdTestConnectionLines")};
    std::thread loop;

    void SetUp() override {
        config.port = 0;
        // The loop thread does not run yet, so the control can be called directly; once it runs,
        // the tests reach the control through the loop.
        ASSERT_EQ(control.start({folder.path(), "", StorageMode::Server}), ServerMessage::None);
        loop = std::thread([this] { reactor.run(); });
    }
    void TearDown() override {
        reactor.post([this] {
            control.quit();
            reactor.stop();
        });
        loop.join();
    }
    // Runs `function` on the loop thread and waits for its result. The captures by reference hold
    // because the caller stays in get() until the value is set. The function must return a value,
    // which is why the time-out calls below return 0.
    template <typename F>
    auto onLoop(F function) {
        std::promise<decltype(function())> result;
        reactor.post([&] { result.set_value(function()); });
        return result.get_future().get();
    }
    std::uint16_t port() { return onLoop([this] { return control.server()->listeningPort(); }); }
    Lines lines() { return onLoop([this] { return control.connections().lines(); }); }
    // The list once it has become `expected` (a close is seen after its last reply).
    Lines linesBecoming(const Lines& expected) {
        Lines now;
        // Looks up to 500 times, 5 ms apart, so it gives up after 2.5 seconds or more. The last
        // list seen is returned even when it differs, and the caller's EXPECT_EQ then shows it.
        for (int i = 0; i < 500 && (now = lines()) != expected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return now;
    }
};

TEST_F(LiveServer, LinesFollowLoginAccountTransferAndClose) {
    Client onlyUser(port());
    // This client stops after USER and so has no line; the camera, connection 2, has one after
    // PASS.
    EXPECT_EQ(onlyUser.command("USER anonymous").substr(0, 3), "331");
    Client camera(port());
    camera.command("USER anonymous");
    camera.command("PASS lumberfox");
    EXPECT_EQ(lines(), (Lines{"2. User2: Open control connection."}));
    camera.command("ACCT CAM01");
    EXPECT_EQ(lines(), (Lines{"2. CAM01: Open control connection."}));

    // A data listener that accepts but holds the transfer open.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still zero from the initialiser, so the system picks a free one, which
    // getsockname then writes into `address`.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const unsigned dataPort = ntohs(address.sin_port);
    // PORT carries the port as high and low byte: 5001 goes out as 19,137, since 19 * 256 + 137 =
    // 5001.
    camera.command("PORT 127,0,0,1," + std::to_string(dataPort >> 8) + "," + std::to_string(dataPort & 255));
    camera.command("STOR A.JPG");  // answered by 150 once connected
    int data = ::accept(listener, nullptr, nullptr);
    EXPECT_EQ(lines(), (Lines{"2. CAM01: Progress data transfer."}));
    ::close(data);
    // Once 226 has come the server has seen the data connection end, so the next look at the list
    // needs no polling.
    EXPECT_EQ(camera.readLine(), "226 Transfer complete.\r");
    EXPECT_EQ(lines(), (Lines{"2. CAM01: Open control connection."}));
    ::close(listener);

    onlyUser.command("QUIT");
    EXPECT_EQ(linesBecoming({"2. CAM01: Open control connection."}), (Lines{"2. CAM01: Open control connection."}));
    camera.command("QUIT");
    EXPECT_EQ(linesBecoming({}), Lines{});
}

TEST_F(LiveServer, ConnectionOneAndElevenKeepTheirOwnLines) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 1; i <= 11; ++i) {
        clients.push_back(std::make_unique<Client>(port()));
        // The nine clients between only use up numbers. Both ends share the label CAM, so a search
        // for "1. CAM" anywhere in a line would also hit "11. CAM".
        if (i == 1 || i == 11) {
            clients.back()->command("USER anonymous");
            clients.back()->command("PASS lumberfox");
            clients.back()->command("ACCT CAM");
        }
    }
    EXPECT_EQ(lines(), (Lines{"1. CAM: Open control connection.", "11. CAM: Open control connection."}));
    clients[10]->command("ACCT CAM11");
    EXPECT_EQ(lines(), (Lines{"1. CAM: Open control connection.", "11. CAM11: Open control connection."}));
    clients[0]->command("QUIT");
    EXPECT_EQ(linesBecoming({"11. CAM11: Open control connection."}), (Lines{"11. CAM11: Open control connection."}));
    // A time-out for the closed connection does nothing more.
    onLoop([this] { control.onConnectionTimeout(1); return 0; });
    EXPECT_EQ(lines(), (Lines{"11. CAM11: Open control connection."}));
    onLoop([this] { control.onConnectionTimeout(11); return 0; });
    EXPECT_EQ(lines(), Lines{});
    EXPECT_EQ(clients[10]->readLine(), "");  // closed without a reply
}

}  // namespace
}  // namespace pinftpd
