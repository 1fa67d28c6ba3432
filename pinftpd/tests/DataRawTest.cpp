#include "pinftpd/core/DataRaw.h"

#include "platform/fs/UniqueFd.h"
#include "platform/testing/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <csignal>
#include <string>
#include <vector>

namespace pinftpd {
namespace {

using platform::testing::readText;
using platform::testing::ScratchFolder;

// An upload's file in a scratch folder, fed from the far end of a connected socket pair.
struct Upload : ::testing::Test {
    ScratchFolder folder;
    platform::Reactor reactor;
    platform::AsyncSocket socket{reactor};
    platform::UniqueFd sender;
    platform::UniqueFd folderFd;
    CDataRaw file;
    std::vector<std::string> log;
    CDataRaw::Log logTo = [this](std::string_view line) { log.emplace_back(line); };

    void SetUp() override {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends), 0);
        sender.reset(ends[1]);
        ASSERT_EQ(socket.takeOverConnected(platform::UniqueFd(ends[0])), 0);
        folderFd.reset(::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(folderFd.valid());
        ASSERT_TRUE(file.open(folderFd.get(), logTo));
    }
    // Sends `data` and ends the stream.
    void sendAll(const std::string& data) {
        for (std::size_t sent = 0; sent < data.size();) {
            const ssize_t count = ::send(sender.get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (count > 0) {
                sent += static_cast<std::size_t>(count);
            } else {
                ASSERT_EQ(errno, EAGAIN);
                ASSERT_NE(file.receiveAndWrite(socket, false, logTo), CDataRaw::Outcome::Failed);
            }
        }
        sender.reset();
    }
};

// More than one buffer, taken piece by piece as it arrives and drained at the end.
TEST_F(Upload, EveryByteLandsInOrderAndTheFileGetsItsName) {
    std::string data(3 * CDataRaw::kBufferSize + 12345, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
    sendAll(data);
    EXPECT_EQ(file.receiveAndWrite(socket, true, logTo), CDataRaw::Outcome::End);
    ASSERT_EQ(file.nameAs("A.JPG"), 0);
    EXPECT_TRUE(file.closeFile(logTo));
    EXPECT_TRUE(readText(folder / "A.JPG") == data);
    EXPECT_TRUE(log.empty());
}

// A file that may grow no further stands for a full disk: the write's failure is logged and
// ends the upload.
TEST_F(Upload, AFailedWriteIsLoggedAndEndsTheUpload) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    sendAll(std::string(5000, 'x'));
    const CDataRaw::Outcome outcome = file.receiveAndWrite(socket, true, logTo);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(outcome, CDataRaw::Outcome::Failed);
    EXPECT_EQ(log, std::vector<std::string>{"      ( Can't Write(" + std::to_string(EFBIG) + "). )\r\n"});
}

}  // namespace
}  // namespace pinftpd
