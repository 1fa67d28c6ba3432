#pragma once
// The data connection of one upload, on its control connection's loop: it takes over the
// socket the control connection made, connects it to the address the camera gave with PORT,
// receives into an unnamed file and, at the end, hands the file back to its owner, which
// stores it and answers the transfer. Every call of this object happens on its reactor's thread.
#include "pinftpd/core/CommandLine.h"
#include "pinftpd/core/TransferOwner.h"
#include "platform/fs/UniqueFd.h"
#include "platform/net/AsyncSocket.h"

#include <atomic>
#include <memory>
#include <string_view>

namespace pinftpd {

class CDataSocket : public platform::AsyncSocket {
public:
    // Close reasons; any other value is the socket error the platform reported.
    static constexpr int kComplete = 0;  // the camera sent everything: the file is to be stored, 226
    static constexpr int kAborted = 1;   // ended by the server: file deleted, no reply
    static constexpr int kAnswered = 2;  // a local failure, answered by the end: file deleted

    // `activity` is the watchdog's sign-of-life flag, set on every notification.
    CDataSocket(platform::Reactor& reactor, TransferOwner& owner, ReceivedUpload upload,
                std::shared_ptr<std::atomic<bool>> activity);
    ~CDataSocket() override;

    // Takes over `socket`, made by create(), and starts connecting it to `address`; a failure
    // is answered and ends the transfer.
    void start(platform::UniqueFd socket, const DataAddress& address);
    // Ends the transfer; the owner is told, with the failure's reply (`answer`) for kAnswered.
    void closeWith(int reason, std::string answer = {});

protected:
    void onConnect(int error) override;
    void onReceive(int error) override;
    void onClose(int error) override;

private:
    void log(std::string_view text) const;
    void signal() { activity_->store(true, std::memory_order_relaxed); }

    TransferOwner& owner_;
    ReceivedUpload upload_;
    std::shared_ptr<std::atomic<bool>> activity_;
    bool ended_ = false;
};

}  // namespace pinftpd
