#pragma once
// The data connections of one control loop's uploads, run on that loop beside their control
// connections: a camera's steps follow one another, and a thread of their own would only add
// a hand-over to every step (see ControlLoop.h for how the cameras use the cores).
//
// Ownership: a transfer's CDataSocket belongs to this object, not to its control connection.
// What it tells its control connection is delivered by a later step of the loop, and only while
// the control side still holds the transfer (TransferLink::owner), so that either side may end
// inside a handler of its own while the other lives on.
#include "pinftpd/core/CommandLine.h"
#include "pinftpd/core/ServerLog.h"
#include "pinftpd/core/TransferOwner.h"
#include "platform/fs/UniqueFd.h"
#include "platform/reactor/Reactor.h"

#include <atomic>
#include <list>
#include <memory>

namespace pinftpd {

class CDataSocket;

// Shared by a control connection and its transfer.
struct TransferLink {
    TransferOwner* owner = nullptr;  // null once the control side let go
    CDataSocket* socket = nullptr;   // null once the transfer ended
};

class DataTransfers {
public:
    // `loop` is the control loop, which outlives this object.
    DataTransfers(platform::Reactor& loop, CServerLog& log);
    // Transfers still running are destroyed with it.
    ~DataTransfers();
    DataTransfers(const DataTransfers&) = delete;
    DataTransfers& operator=(const DataTransfers&) = delete;

    // Runs the transfer of `upload` on `socket` (made, not yet connected), which connects to
    // `address` by a later step; `link->owner` must be set.
    void start(std::shared_ptr<TransferLink> link, ReceivedUpload upload, platform::UniqueFd socket,
               DataAddress address, std::shared_ptr<std::atomic<bool>> activity);
    // The control side has let go of a running transfer (`link->owner` cleared): it ends
    // without a reply and its file is deleted.
    void abort(std::shared_ptr<TransferLink> link);

private:
    class Relay;

    platform::Reactor& loop_;
    CServerLog& log_;
    std::list<std::unique_ptr<Relay>> running_;
};

}  // namespace pinftpd
