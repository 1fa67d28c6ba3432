#pragma once
// One control connection: reads the camera's command lines, answers them with the fixed
// replies of the camera dialect, keeps the login state, the PORT address and the CWD
// folder, and on STOR works out the target path and starts the data connection, which runs
// beside it (see DataTransfers.h). Everything of this object, the watchdog of its transfer
// included, runs on its control loop's thread (see ControlLoop.h).
#include "pinftpd/core/ControlLoop.h"
#include "pinftpd/core/DataTransfers.h"
#include "pinftpd/core/FtpServer.h"
#include "pinftpd/core/TransferOwner.h"
#include "pinftpd/core/UploadFolder.h"
#include "pinftpd/core/Watchdog.h"
#include "platform/net/AsyncSocket.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pinftpd {

// The line and reply buffers of a control connection. Replies are queued: a reply given
// while an earlier one is partly unsent goes out after it.
struct CFtpCommand {
    std::string line;
    std::string reply;  // not yet sent
};

class CCommandSocket : public platform::AsyncSocket, public TransferOwner {
public:
    // Unsent reply bytes beyond which the connection reads no more commands until the camera
    // has taken its replies: a peer that never reads cannot make the server queue without end.
    static constexpr std::size_t kReplyBacklog = 16 * 1024;

    CCommandSocket(ControlLoop& loop, CFtpServer& owner);
    ~CCommandSocket() override;

    // Takes the connection number and the client's address, sends the greeting and starts the
    // time the client has to log in.
    void initialise(int number, std::string address);
    // The only way a reply is sent; it is also logged.
    void reply(std::string_view text) override;
    void log(std::string_view text) const override;

    int number() const { return number_; }
    const std::string& address() const { return address_; }
    const std::string& label() const { return label_; }
    const ServerEnvironment& environment() const { return owner_.environment(); }
    ControlLoop& loop() const { return loop_; }

    // Ends a running transfer without a transfer reply (ABOR, close, stop).
    void abortTransfer();
    // Stores a complete upload and answers the transfer.
    void transferEnded(int reason, ReceivedUpload upload, std::string answer) override;

protected:
    void onReceive(int error) override;
    void onSend(int error) override;
    void onClose(int error) override;

private:
    void dispatch(const std::string& line);
    void user(std::optional<std::string_view> argument);
    void pass(std::optional<std::string_view> argument);
    void acct(std::optional<std::string_view> argument);
    void port(std::optional<std::string_view> argument);
    void stor(std::optional<std::string_view> argument);
    void abor();
    void cwd(std::optional<std::string_view> argument);
    bool startTransfer(UploadFolder folder);
    void endTransfer();
    void showOpenLine();
    bool sendPending();

    ControlLoop& loop_;
    CFtpServer& owner_;
    CFtpCommand buffers_;
    // The running transfer as the control loop sees it; none between transfers.
    struct Transfer {
        explicit Transfer(platform::Reactor& reactor) : watchdog(reactor) {}
        Watchdog watchdog;
        std::shared_ptr<TransferLink> link = std::make_shared<TransferLink>();
    };
    std::unique_ptr<Transfer> transfer_;
    int number_ = 0;
    std::string address_;
    platform::Reactor::TimerId loginTimer_ = 0;  // running until PASS is accepted
    std::string label_;
    bool userAccepted_ = false;
    std::string dataHost_;
    int dataPort_ = 0;
    std::optional<std::string> storageFolder_;  // below the root; none until a STOR sets it
    std::string targetPath_;
    std::string cameraFolder_;
};

}  // namespace pinftpd
