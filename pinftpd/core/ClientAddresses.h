#pragma once
// The control connections each client address holds open, so that one host cannot take every
// descriptor from the others. Taken on the server's loop when a connection is accepted, given
// back on the connection's own loop when it closes.
#include <mutex>
#include <string>
#include <unordered_map>

namespace pinftpd {

class ClientAddresses {
public:
    enum class Taken {
        Yes,
        RefusedFirst,  // the first refusal since the address last got a connection: worth a log line
        Refused,
    };

    // Counts one more connection of `address` unless it already holds `most` (0: no limit).
    Taken take(const std::string& address, unsigned most);
    void giveBack(const std::string& address);

private:
    struct Count {
        unsigned open = 0;
        bool refusing = false;
    };
    std::mutex lock_;
    std::unordered_map<std::string, Count> counts_;
};

}  // namespace pinftpd
