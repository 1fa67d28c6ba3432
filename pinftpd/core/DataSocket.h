#pragma once
// The data connection of one upload: the server connects to the address the camera gave
// with PORT, receives into a temporary file under the watch of a watchdog thread, and at
// the end gives the file its final name and answers the transfer on the control connection.
#include "pinftpd/core/DataRaw.h"
#include "pinftpd/core/Watchdog.h"
#include "platform/net/AsyncSocket.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pinftpd {

class CCommandSocket;

class CDataSocket : public platform::AsyncSocket {
public:
    // Close reasons; any other value is the socket error the platform reported.
    static constexpr int kComplete = 0;  // the camera sent everything: the file is stored, 226
    static constexpr int kAborted = 1;   // ended by the server: file deleted, no reply
    static constexpr int kAnswered = 2;  // a local failure already answered: file deleted

    CDataSocket(platform::Reactor& reactor, CCommandSocket& owner, std::string targetPath);
    ~CDataSocket() override;

    // Makes the socket, starts the watchdog and starts connecting. False (with a diagnostic
    // log line) when any of it fails; nothing keeps running then.
    bool open(const std::string& host, std::uint16_t port);
    // Ends the transfer. The owner releases this object as the last step.
    void closeWith(int reason);

protected:
    void onConnect(int error) override;
    void onReceive(int error) override;
    void onClose(int error) override;

private:
    void log(std::string_view text) const;
    bool storeFile();

    CCommandSocket& owner_;
    std::string targetPath_;
    std::unique_ptr<CDataRaw> writer_;
    Watchdog watchdog_;
};

}  // namespace pinftpd
