#pragma once
// The data connection of one upload: the server connects to the address the camera gave
// with PORT, receives into an unnamed file under the watch of a watchdog timer, and at the
// end gives the file its final name and answers the transfer on the control connection.
#include "pinftpd/core/DataRaw.h"
#include "pinftpd/core/TransferOwner.h"
#include "pinftpd/core/UploadFolder.h"
#include "pinftpd/core/Watchdog.h"
#include "platform/net/AsyncSocket.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pinftpd {

class CDataSocket : public platform::AsyncSocket {
public:
    // Close reasons; any other value is the socket error the platform reported.
    static constexpr int kComplete = 0;  // the camera sent everything: the file is stored, 226
    static constexpr int kAborted = 1;   // ended by the server: file deleted, no reply
    static constexpr int kAnswered = 2;  // a local failure already answered: file deleted

    // `folder` is where the file goes; `targetPath` is its full path as the replies show it.
    CDataSocket(platform::Reactor& reactor, TransferOwner& owner, UploadFolder folder, std::string targetPath);
    ~CDataSocket() override;

    // Makes the socket, starts the watchdog and starts connecting. False (with a diagnostic
    // log line) when any of it fails; nothing keeps running then.
    bool open(const std::string& host, std::uint16_t port);
    // Ends the transfer; the owner is told, and releases this object later.
    void closeWith(int reason);

protected:
    void onConnect(int error) override;
    void onReceive(int error) override;
    void onClose(int error) override;

private:
    void log(std::string_view text) const;
    bool storeFile();

    TransferOwner& owner_;
    UploadFolder folder_;  // outlives the writer, which works inside it
    std::string targetPath_;
    std::unique_ptr<CDataRaw> writer_;
    Watchdog watchdog_;
    bool ended_ = false;
};

}  // namespace pinftpd
