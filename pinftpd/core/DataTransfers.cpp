#include "pinftpd/core/DataTransfers.h"

#include "pinftpd/core/DataSocket.h"

#include <string>
#include <utility>

namespace pinftpd {

// The transfer's owner on the data side: forwards what the data connection tells to the
// control connection by a later step, and releases the data connection at its end.
class DataTransfers::Relay : public TransferOwner {
public:
    Relay(DataTransfers& transfers, std::shared_ptr<TransferLink> link, ReceivedUpload upload,
          std::shared_ptr<std::atomic<bool>> activity)
        : transfers_(transfers),
          link_(std::move(link)),
          socket_(transfers.loop_, *this, std::move(upload), std::move(activity)) {
        link_->socket = &socket_;
    }

    CDataSocket& socket() { return socket_; }

    void reply(std::string_view text) override {
        transfers_.loop_.post([link = link_, text = std::string(text)] {
            if (link->owner) link->owner->reply(text);
        });
    }
    // A line written here comes before the replies posted after it.
    void log(std::string_view text) const override { transfers_.log_.write(text); }
    void transferEnded(int reason, ReceivedUpload upload, std::string answer) override {
        link_->socket = nullptr;
        auto ended = std::make_shared<ReceivedUpload>(std::move(upload));
        transfers_.loop_.post([link = link_, reason, ended, answer = std::move(answer)] {
            if (TransferOwner* owner = std::exchange(link->owner, nullptr))
                owner->transferEnded(reason, std::move(*ended), answer);
        });
        // Released by a later step, never under the handler of the socket that is still running.
        transfers_.loop_.post([&running = transfers_.running_, this] {
            running.remove_if([this](const std::unique_ptr<Relay>& relay) { return relay.get() == this; });
        });
    }

private:
    DataTransfers& transfers_;
    std::shared_ptr<TransferLink> link_;
    CDataSocket socket_;
};

DataTransfers::DataTransfers(platform::Reactor& loop, CServerLog& log) : loop_(loop), log_(log) {}

DataTransfers::~DataTransfers() = default;

void DataTransfers::start(std::shared_ptr<TransferLink> link, ReceivedUpload upload, platform::UniqueFd socket,
                          DataAddress address, std::shared_ptr<std::atomic<bool>> activity) {
    // A posted callable must be copyable: what moves to the later step travels in one shared bundle.
    struct Start {
        std::shared_ptr<TransferLink> link;
        ReceivedUpload upload;
        platform::UniqueFd socket;
        DataAddress address;
        std::shared_ptr<std::atomic<bool>> activity;
    };
    auto bundle = std::make_shared<Start>(
        Start{std::move(link), std::move(upload), std::move(socket), std::move(address), std::move(activity)});
    loop_.post([this, bundle] {
        auto relay = std::make_unique<Relay>(*this, bundle->link, std::move(bundle->upload), bundle->activity);
        Relay& started = *running_.emplace_back(std::move(relay));
        started.socket().start(std::move(bundle->socket), bundle->address);
    });
}

void DataTransfers::abort(std::shared_ptr<TransferLink> link) {
    loop_.post([link] {
        if (link->socket) link->socket->closeWith(CDataSocket::kAborted);
    });
}

}  // namespace pinftpd
