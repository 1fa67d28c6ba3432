#include "pinftpd/core/DataSocket.h"

#include "pinftpd/core/NameClash.h"
#include "platform/fs/PathNames.h"

#include <cerrno>

namespace pinftpd {
namespace {

constexpr std::string_view kLocalError = "451 Requested action aborted: local error in processing.\r\n";

}  // namespace

CDataSocket::CDataSocket(platform::Reactor& reactor, TransferOwner& owner, ReceivedUpload upload,
                         std::shared_ptr<std::atomic<bool>> activity)
    : AsyncSocket(reactor), owner_(owner), upload_(std::move(upload)), activity_(std::move(activity)) {}

CDataSocket::~CDataSocket() = default;

void CDataSocket::log(std::string_view text) const { owner_.log(text); }

void CDataSocket::start(platform::UniqueFd socket, const DataAddress& address) {
    int error = takeOver(std::move(socket));
    if (error == 0) error = connect(address.host, static_cast<std::uint16_t>(address.port));
    if (error != 0) {
        log("      ( Can't Connect Data Socket(" + std::to_string(error) + "). )\r\n");
        closeWith(kAnswered, "425 Can't open data connection.\r\n");
    }
}

void CDataSocket::onConnect(int error) {
    signal();
    if (error) {
        return closeWith(kAnswered, "425 Can't open data connection(" + std::to_string(error) + ").\r\n");
    }
    upload_.writer = std::make_unique<CDataRaw>();
    if (!upload_.writer->open(upload_.folder.fd(), [this](std::string_view text) { log(text); })) {
        return closeWith(kAnswered, "450 Can't create destination file.\r\n");
    }
    owner_.reply("150 Opening BINARY mode data connection for " + upload_.targetPath + "\r\n");
}

void CDataSocket::onReceive(int error) {
    signal();
    if (error) return closeWith(error);
    // There is no writer before onConnect() has made one, nor after closeWith() has given it away.
    if (!upload_.writer) return;
    switch (upload_.writer->receiveAndWrite(*this, false, [this](std::string_view text) { log(text); })) {
    case CDataRaw::Outcome::MoreLater: return;
    case CDataRaw::Outcome::End: return closeWith(kComplete);
    case CDataRaw::Outcome::Failed: return closeWith(kAnswered, std::string(kLocalError));
    }
}

void CDataSocket::onClose(int error) {
    signal();
    closeWith(error);
}

void CDataSocket::closeWith(int reason, std::string answer) {
    if (ended_) return;
    ended_ = true;
    auto log = [this](std::string_view text) { this->log(text); };
    CDataRaw* writer = upload_.writer.get();
    if (reason == kComplete && writer &&
        writer->receiveAndWrite(*this, true, log) == CDataRaw::Outcome::Failed) {
        answer = kLocalError;
        reason = kAnswered;
    }
    shutdown();
    close();
    if (reason != kComplete) upload_.writer.reset();  // an upload that is not stored leaves nothing behind
    owner_.transferEnded(reason, std::move(upload_), std::move(answer));
}

// The name is tried first, as it is mostly free; when it is taken, the older file moves aside
// and the name is tried again. Another upload may take the name between making room and naming:
// then the rule runs once more. Each such round is another upload stored, so only a crowd of
// uploads of one name at the same moment can use up the attempts.
bool storeUpload(ReceivedUpload& upload, bool durable, const CDataRaw::Log& log) {
    constexpr int kAttempts = 64;
    const std::string folderText = platform::splitPath(upload.targetPath).folder;
    CDataRaw& file = *upload.writer;
    if (durable && !file.syncData(log)) return false;
    for (int attempt = 0; attempt <= kAttempts; ++attempt) {
        if (attempt > 0 && !makeRoomFor(upload.folder.fd(), folderText, upload.folder.name(), log)) return false;
        const int named = file.nameAs(upload.folder.name());
        if (named == 0) return (!durable || file.syncName(upload.folder.name(), log)) && file.closeFile(log);
        if (named != EEXIST) return false;
    }
    return false;
}

}  // namespace pinftpd
