#include "pinftpd/core/DataWorkers.h"

#include "pinftpd/core/DataSocket.h"

#include <algorithm>
#include <list>
#include <string>
#include <thread>
#include <utility>

namespace pinftpd {

struct DataWorkers::Worker {
    explicit Worker(platform::Reactor& loop) : reactor(loop) {}
    Worker() : own(std::make_unique<platform::Reactor>()), reactor(*own) {}

    std::unique_ptr<platform::Reactor> own;  // null for the server's own loop
    platform::Reactor& reactor;
    std::list<std::unique_ptr<Relay>> running;  // this loop's thread only; destroyed before the reactor
    std::thread thread;
    int busy = 0;  // transfers the control side holds on it; control loop only
};

// The transfer's owner on the worker's side: forwards what the data connection tells to the
// control connection on the control loop, and releases the data connection at its end.
class DataWorkers::Relay : public TransferOwner {
public:
    Relay(Worker& worker, platform::Reactor& control, CServerLog& log, std::shared_ptr<TransferLink> link,
          ReceivedUpload upload, std::shared_ptr<std::atomic<bool>> activity)
        : worker_(worker),
          control_(control),
          log_(log),
          link_(std::move(link)),
          socket_(worker.reactor, *this, std::move(upload), std::move(activity)) {
        link_->socket = &socket_;
    }

    CDataSocket& socket() { return socket_; }

    void reply(std::string_view text) override {
        control_.post([link = link_, text = std::string(text)] {
            if (link->owner) link->owner->reply(text);
        });
    }
    // The log is shared by every thread; a line written here comes before the replies posted after it.
    void log(std::string_view text) const override { log_.write(text); }
    void transferEnded(int reason, ReceivedUpload upload, std::string answer) override {
        link_->socket = nullptr;
        auto ended = std::make_shared<ReceivedUpload>(std::move(upload));
        control_.post([link = link_, reason, ended, answer = std::move(answer)] {
            if (TransferOwner* owner = std::exchange(link->owner, nullptr))
                owner->transferEnded(reason, std::move(*ended), answer);
        });
        // Released by a later step, never under the handler of the socket that is still running.
        worker_.reactor.post([&worker = worker_, this] {
            worker.running.remove_if([this](const std::unique_ptr<Relay>& relay) { return relay.get() == this; });
        });
    }

private:
    Worker& worker_;
    platform::Reactor& control_;
    CServerLog& log_;
    std::shared_ptr<TransferLink> link_;
    CDataSocket socket_;
};

DataWorkers::DataWorkers(platform::Reactor& control, CServerLog& log, unsigned count)
    : control_(control), log_(log), count_(count), inline_(std::make_unique<Worker>(control)) {}

DataWorkers::~DataWorkers() {
    for (auto& worker : workers_) {
        worker->reactor.stop();
        worker->thread.join();
    }
}

// An idle worker, else a new one while the count allows, else the least busy.
DataWorkers::Worker& DataWorkers::leastBusy() {
    Worker* chosen = nullptr;
    for (auto& worker : workers_)
        if (!chosen || worker->busy < chosen->busy) chosen = worker.get();
    if ((!chosen || chosen->busy > 0) && workers_.size() < count_) {
        auto worker = std::make_unique<Worker>();
        if (worker->reactor.valid()) {
            Worker& started = *worker;
            started.thread = std::thread([&started] { started.reactor.run(); });
            workers_.push_back(std::move(worker));
            return started;
        }
    }
    return chosen ? *chosen : *inline_;
}

unsigned DataWorkers::defaultCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

DataWorkers::Worker& DataWorkers::start(std::shared_ptr<TransferLink> link, ReceivedUpload upload,
                                        platform::UniqueFd socket, DataAddress address,
                                        std::shared_ptr<std::atomic<bool>> activity) {
    Worker& worker = leastBusy();
    ++worker.busy;
    // A posted callable must be copyable: what moves to the worker travels in one shared bundle.
    struct Start {
        std::shared_ptr<TransferLink> link;
        ReceivedUpload upload;
        platform::UniqueFd socket;
        DataAddress address;
        std::shared_ptr<std::atomic<bool>> activity;
    };
    auto bundle = std::make_shared<Start>(
        Start{std::move(link), std::move(upload), std::move(socket), std::move(address), std::move(activity)});
    worker.reactor.post([this, &worker, bundle] {
        auto relay = std::make_unique<Relay>(worker, control_, log_, bundle->link, std::move(bundle->upload),
                                             bundle->activity);
        Relay& started = *worker.running.emplace_back(std::move(relay));
        started.socket().start(std::move(bundle->socket), bundle->address);
    });
    return worker;
}

void DataWorkers::ended(Worker& worker) { --worker.busy; }

void DataWorkers::abort(Worker& worker, std::shared_ptr<TransferLink> link) {
    ended(worker);
    worker.reactor.post([link] {
        if (link->socket) link->socket->closeWith(CDataSocket::kAborted);
    });
}

}  // namespace pinftpd
