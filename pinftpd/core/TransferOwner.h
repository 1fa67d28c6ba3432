#pragma once
// What a data connection needs of the control connection it belongs to.
#include <string_view>

namespace pinftpd {

struct ServerEnvironment;

class TransferOwner {
public:
    // Sends (and logs) a reply on the control connection.
    virtual void reply(std::string_view text) = 0;
    virtual void log(std::string_view text) const = 0;
    // The connection list line back to "Open control connection.".
    virtual void showOpenLine() = 0;
    // The transfer has ended; the owner releases it by a later step of the loop.
    virtual void transferEnded() = 0;
    virtual int number() const = 0;
    virtual const ServerEnvironment& environment() const = 0;

protected:
    ~TransferOwner() = default;
};

}  // namespace pinftpd
