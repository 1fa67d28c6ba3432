#pragma once
// The loops the data connections run on: one thread with its own Reactor per worker, so that
// simultaneous uploads use the machine's cores while every control connection, its replies,
// the connection list and the storing of complete files stay on the control loop.
//
// Ownership: a transfer's CDataSocket is created, driven and destroyed on its worker's
// thread. What it tells its control connection is posted to the control loop and delivered
// there only while the control side still holds the transfer (TransferLink::owner).
#include "pinftpd/core/CommandLine.h"
#include "pinftpd/core/ServerLog.h"
#include "pinftpd/core/TransferOwner.h"
#include "platform/fs/UniqueFd.h"
#include "platform/reactor/Reactor.h"

#include <atomic>
#include <memory>
#include <vector>

namespace pinftpd {

class CDataSocket;

// Shared by a control connection and its transfer; each field belongs to one thread.
struct TransferLink {
    TransferOwner* owner = nullptr;  // control loop only; null once the control side let go
    CDataSocket* socket = nullptr;   // worker's loop only; null once the transfer ended
};

// Workers start when transfers need them, up to `count`: a worker that cannot start (no
// descriptor left for its loop) leaves the transfer to another one, or to the control loop.
class DataWorkers {
public:
    struct Worker;

    // `control` is the control loop, which outlives this object.
    DataWorkers(platform::Reactor& control, CServerLog& log, unsigned count);
    // Stops and joins the workers; transfers still running are destroyed with them.
    ~DataWorkers();
    DataWorkers(const DataWorkers&) = delete;
    DataWorkers& operator=(const DataWorkers&) = delete;

    // The machine's hardware threads, at most a few: a worker is busy with the file system
    // as much as with the network.
    static unsigned defaultCount();

    // All three on the control loop only.
    // Runs the transfer of `upload` on the least busy worker, on `socket` (made, not yet
    // connected), which connects to `address` there; `link->owner` must be set. Returns the
    // worker for ended() or abort().
    Worker& start(std::shared_ptr<TransferLink> link, ReceivedUpload upload, platform::UniqueFd socket,
                  DataAddress address, std::shared_ptr<std::atomic<bool>> activity);
    // The control side has let go of a transfer that ended by itself.
    void ended(Worker& worker);
    // The control side has let go of a running transfer (`link->owner` cleared): it ends
    // without a reply and its file is deleted.
    void abort(Worker& worker, std::shared_ptr<TransferLink> link);

private:
    class Relay;
    Worker& leastBusy();

    platform::Reactor& control_;
    CServerLog& log_;
    unsigned count_;
    std::unique_ptr<Worker> inline_;  // the server's own loop, when no worker could start
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace pinftpd
