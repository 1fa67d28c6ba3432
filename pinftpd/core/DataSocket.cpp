#include "pinftpd/core/DataSocket.h"

#include "pinftpd/core/ServerEnvironment.h"
#include "pinftpd/core/NameClash.h"
#include "platform/fs/PathNames.h"

#include <cerrno>

namespace pinftpd {
namespace {

constexpr std::string_view kLocalError = "451 Requested action aborted: local error in processing.\r\n";
// The pieces of 4096 bytes are taken from the system a block at a time.
constexpr std::size_t kReadAhead = 256 * 1024;

}  // namespace

CDataSocket::CDataSocket(platform::Reactor& reactor, TransferOwner& owner, UploadFolder folder,
                         std::string targetPath)
    : AsyncSocket(reactor),
      owner_(owner),
      folder_(std::move(folder)),
      targetPath_(std::move(targetPath)),
      watchdog_(reactor) {}

CDataSocket::~CDataSocket() = default;

void CDataSocket::log(std::string_view text) const { owner_.log(text); }

bool CDataSocket::open(const std::string& host, std::uint16_t port) {
    if (int error = create()) {
        log("      ( Can't Create Data Socket(" + std::to_string(error) + "). )\r\n");
        return false;
    }
    if (int error = setDontLinger()) {
        log("      ( Can't Set Socket Option(" + std::to_string(error) + "). )\r\n");
        return false;
    }
    setReadAhead(kReadAhead);
    const ServerEnvironment& environment = owner_.environment();
    auto timeout = [this, post = environment.postTimeout, number = owner_.number()] {
        log("      ( Connection time out. )\r\n");
        post(number);
    };
    if (!watchdog_.start(environment.idleLimit, environment.idleTick, timeout)) {
        log("      ( Can't Begin WDT. )\r\n");
        return false;
    }
    if (int error = connect(host, port)) {
        log("      ( Can't Connect Data Socket(" + std::to_string(error) + "). )\r\n");
        watchdog_.stop();
        return false;
    }
    return true;
}

void CDataSocket::onConnect(int error) {
    watchdog_.signal();
    if (error) {
        owner_.reply("425 Can't open data connection(" + std::to_string(error) + ").\r\n");
        return closeWith(kAnswered);
    }
    writer_ = std::make_unique<CDataRaw>();
    if (!writer_->open(folder_.fd(), [this](std::string_view text) { log(text); })) {
        owner_.reply("450 Can't create destination file.\r\n");
        return closeWith(kAnswered);
    }
    owner_.reply("150 Opening BINARY mode data connection for " + targetPath_ + "\r\n");
}

void CDataSocket::onReceive(int error) {
    watchdog_.signal();
    if (error) return closeWith(error);
    if (!writer_) return;
    switch (writer_->receiveAndWrite(*this, false, [this](std::string_view text) { log(text); })) {
    case CDataRaw::Outcome::MoreLater: return;
    case CDataRaw::Outcome::End: return closeWith(kComplete);
    case CDataRaw::Outcome::Failed:
        owner_.reply(kLocalError);
        return closeWith(kAnswered);
    }
}

void CDataSocket::onClose(int error) {
    watchdog_.signal();
    closeWith(error);
}

void CDataSocket::closeWith(int reason) {
    if (ended_) return;
    ended_ = true;
    if (reason == kComplete && writer_ &&
        writer_->receiveAndWrite(*this, true, [this](std::string_view text) { log(text); }) ==
            CDataRaw::Outcome::Failed) {
        owner_.reply(kLocalError);
        reason = kAnswered;
    }
    shutdown();
    close();
    watchdog_.stop();
    if (writer_ && reason == kComplete && !storeFile()) {
        owner_.reply(kLocalError);
        reason = kAnswered;
    }
    writer_.reset();  // an upload that was not stored leaves nothing behind
    owner_.showOpenLine();
    if (reason == kComplete)
        owner_.reply("226 Transfer complete.\r\n");
    else if (reason != kAborted && reason != kAnswered)
        owner_.reply("451 Requested action aborted: local error in processing(" + std::to_string(reason) + ").\r\n");
    owner_.transferEnded();
}

// The older file of the name moves aside first; if it cannot, the new file does not take
// its name. Another upload may take the name in between: then the rule runs once more.
bool CDataSocket::storeFile() {
    auto log = [this](std::string_view text) { this->log(text); };
    if (!writer_->finishWriting(log)) return false;
    const std::string folderText = platform::splitPath(targetPath_).folder;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!makeRoomFor(folder_.fd(), folderText, folder_.name(), log)) return false;
        const int named = writer_->nameAs(folder_.name());
        if (named == 0) return writer_->closeFile(log);
        if (named != EEXIST) return false;
    }
    return false;
}

}  // namespace pinftpd
