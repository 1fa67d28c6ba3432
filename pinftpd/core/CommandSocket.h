#pragma once
// One control connection: reads the camera's command lines, answers them with the fixed
// replies of the camera dialect, keeps the login state, the PORT address and the CWD
// folder, and on STOR works out the target path and starts the data connection.
#include "pinftpd/core/FtpServer.h"
#include "platform/net/AsyncSocket.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pinftpd {

class CDataSocket;

// The line and reply buffers of a control connection. Replies are queued: a reply given
// while an earlier one is partly unsent goes out after it.
struct CFtpCommand {
    std::string line;
    std::string reply;
    std::size_t sent = 0;
};

class CCommandSocket : public platform::AsyncSocket {
public:
    CCommandSocket(platform::Reactor& reactor, CFtpServer& owner);
    ~CCommandSocket() override;

    // Takes the connection number and sends the greeting.
    void initialise(int number);
    // The only way a reply is sent; it is also logged.
    void reply(std::string_view text);
    void log(std::string_view text) const;

    int number() const { return number_; }
    const std::string& label() const { return label_; }
    const ServerEnvironment& environment() const { return owner_.environment(); }

    // Ends a running transfer without a transfer reply (ABOR, close, stop).
    void abortTransfer();
    // The data connection's last steps: its list line back to "Open control connection."
    // and, as the very last, its release.
    void showOpenLine();
    void releaseTransfer();

protected:
    void onReceive(int error) override;
    void onSend(int error) override;
    void onClose(int error) override;

private:
    enum class After { Open, Closed };

    After dispatch(const std::string& line);
    void user(std::optional<std::string_view> argument);
    void pass(std::optional<std::string_view> argument);
    void acct(std::optional<std::string_view> argument);
    void port(std::optional<std::string_view> argument);
    void stor(std::optional<std::string_view> argument);
    void abor();
    void cwd(std::optional<std::string_view> argument);
    bool startTransfer();
    bool sendPending();

    CFtpServer& owner_;
    CFtpCommand buffers_;
    std::unique_ptr<CDataSocket> data_;
    int number_ = 0;
    std::string label_;
    bool userAccepted_ = false;
    std::string dataHost_;
    int dataPort_ = 0;
    std::string storageFolder_;
    std::string targetPath_;
    std::string cameraFolder_;
};

}  // namespace pinftpd
