#include "platform/instance/InstanceChannel.h"
#include "platform/fs/UniqueFd.h"
#include "platform/instance/InstancePaths.h"
#include "platform/instance/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

using platform::InstanceChannel;
using platform::InstanceRequest;
using platform::NamedMutex;
using platform::Reactor;
using platform::sendToInstance;
using platform::testing::ChildProcess;

namespace {

std::string uniqueName(const std::string& base) { return base + " " + std::to_string(::getpid()); }

std::string nameOf(InstanceRequest request) { return request == InstanceRequest::Show ? "show" : "close"; }

// A running instance in a child process: it reports "ready" once it listens, then every
// request it is handed, and ends on "close".
ChildProcess::Body runningInstance(const std::string& mutexName, const std::string& title) {
    return [=](int reportFd, int) {
        Reactor reactor;
        const NamedMutex mutex = NamedMutex::acquire(mutexName);
        const auto channel = InstanceChannel::listen(reactor, mutex, title, [&](InstanceRequest request) {
            platform::testing::report(reportFd, nameOf(request));
            if (request == InstanceRequest::Close) reactor.stop();
        });
        platform::testing::report(reportFd, channel ? "ready" : "failed");
        if (channel) reactor.run();
    };
}

// A client that speaks the raw protocol; connected on construction, closed on destruction.
struct RawClient {
    platform::UniqueFd fd;
    explicit RawClient(const std::string& title) : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = platform::instanceSocketPath(title);
        std::memcpy(address.sun_path, path.data(), path.size());
        EXPECT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    void send(const std::string& bytes) const { ::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL); }
};

}  // namespace

TEST(InstanceChannel, DeliversShowAndCloseToTheRunningInstance) {
    for (const std::string& base : {std::string("VEXLO Tranzo"), std::string(200, 'T')}) {
        const std::string title = uniqueName(base);
        ChildProcess instance(runningInstance(uniqueName("MUTEX_VEXLO_TRANZO"), title));
        ASSERT_EQ(instance.nextLine(), "ready") << base;

        EXPECT_TRUE(sendToInstance(title, InstanceRequest::Show));
        EXPECT_EQ(instance.nextLine(), "show");
        EXPECT_TRUE(sendToInstance(title, InstanceRequest::Close));
        EXPECT_EQ(instance.nextLine(), "close");
        EXPECT_EQ(instance.wait(), 0);

        EXPECT_FALSE(sendToInstance(title, InstanceRequest::Show)) << "nobody listens any more";
    }
}

TEST(InstanceChannel, IgnoresUnknownAndOversizedRequestsWithoutWaitingForSlowClients) {
    const std::string title = uniqueName("Pinova Setting");
    ChildProcess instance(runningInstance(uniqueName("MUTEX_PINOVASETTING"), title));
    ASSERT_EQ(instance.nextLine(), "ready");

    const RawClient silent(title);  // connects, starts a line and never finishes it
    silent.send("sh");
    const std::vector<std::string> ignored = {
        "bogus\n", "showx\n", "Show\n", "close now\n", "\n", "", std::string(4096, 's') + "show\n",
        "show" + std::string(100, ' ') + "\n",
    };
    for (const std::string& bytes : ignored) RawClient(title).send(bytes);

    EXPECT_TRUE(sendToInstance(title, InstanceRequest::Close));
    EXPECT_EQ(instance.nextLine(), "close") << "only the close request is handled";
    EXPECT_EQ(instance.wait(), 0);
}

TEST(InstanceChannel, OnlyTheMutexHolderListensAndReplacesACrashedInstancesSocket) {
    const std::string mutexName = uniqueName("Pinova Server");
    const std::string title = uniqueName("Pinova Server");
    ChildProcess first(runningInstance(mutexName, title));
    ASSERT_EQ(first.nextLine(), "ready");

    Reactor reactor;
    std::vector<InstanceRequest> handled;
    const auto handler = [&](InstanceRequest request) { handled.push_back(request); };
    {
        const NamedMutex notHeld = NamedMutex::acquire(mutexName);
        ASSERT_TRUE(notHeld.alreadyExists());
        EXPECT_EQ(InstanceChannel::listen(reactor, notHeld, title, handler), nullptr);
    }
    EXPECT_TRUE(sendToInstance(title, InstanceRequest::Show));
    EXPECT_EQ(first.nextLine(), "show") << "the first instance's socket is untouched";

    first.kill();  // leaves its socket file behind
    EXPECT_FALSE(sendToInstance(title, InstanceRequest::Show));

    const NamedMutex mutex = NamedMutex::acquire(mutexName);
    ASSERT_TRUE(mutex.held());
    const auto channel = InstanceChannel::listen(reactor, mutex, title, handler);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(sendToInstance(title, InstanceRequest::Show));
    for (int i = 0; i < 100 && handled.empty(); ++i) reactor.step(std::chrono::milliseconds(100));
    EXPECT_EQ(handled, std::vector<InstanceRequest>{InstanceRequest::Show});
}
