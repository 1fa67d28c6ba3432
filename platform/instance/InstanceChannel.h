#pragma once
// How a second start reaches the running instance: the running instance listens on the
// local socket instanceSocketPath(<its window title>) and reads one request line per
// connection, "show\n" or "close\n". Only connections of the same user are served;
// anything else is ignored.
#include "platform/fs/UniqueFd.h"
#include "platform/instance/NamedMutex.h"
#include "platform/reactor/Reactor.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

enum class InstanceRequest {
    Show,   // bring the main window to the front and show it normally
    Close,  // end as the Exit command would
};

class InstanceChannel {
public:
    using Handler = std::function<void(InstanceRequest)>;

    // Starts listening on `reactor` for requests to the instance titled `title`; `handler`
    // runs on the reactor's thread and may destroy the channel. Holding `mutex` proves that
    // no other instance runs, so a socket file left behind by a crashed one is replaced.
    // nullptr when `mutex` is not held or the socket cannot be set up.
    static std::unique_ptr<InstanceChannel> listen(Reactor& reactor, const NamedMutex& mutex,
                                                   std::string_view title, Handler handler);

    // Stops listening and removes the socket file.
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

private:
    struct Connection {
        UniqueFd fd;
        Reactor::WatchId watch;
        std::string received;
    };

    InstanceChannel(Reactor& reactor, UniqueFd fd, std::string path, Handler handler);
    void acceptAll();
    void readFrom(int fd);
    void drop(int fd);

    Reactor& reactor_;
    UniqueFd fd_;
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    Handler handler_;
    Reactor::WatchId watch_ = 0;
    std::map<int, Connection> connections_;  // by descriptor
};

// Sends `request` to the running instance titled `title` without waiting for it to act;
// false when no instance listens there.
bool sendToInstance(std::string_view title, InstanceRequest request);

}  // namespace platform
