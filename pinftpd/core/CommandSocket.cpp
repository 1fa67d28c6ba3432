#include "pinftpd/core/CommandSocket.h"

#include "pinftpd/core/CommandLine.h"
#include "pinftpd/core/DataSocket.h"
#include "pinftpd/core/StorageFolder.h"
#include "pinftpd/core/UploadFolder.h"
#include "platform/text/Ascii.h"

namespace pinftpd {

CCommandSocket::CCommandSocket(platform::Reactor& reactor, CFtpServer& owner)
    : AsyncSocket(reactor), owner_(owner), endedTransfers_(reactor) {}

CCommandSocket::~CCommandSocket() = default;

void CCommandSocket::initialise(int number) {
    number_ = number;
    reply("220 DSC ftpd 1.0 FTP Server ready.\r\n");
}

void CCommandSocket::reply(std::string_view text) {
    buffers_.reply.append(text);
    sendPending();  // a failed send ends the connection through its receive or close notification
    log("<-(" + std::to_string(number_) + ") " + std::string(text));
}

void CCommandSocket::log(std::string_view text) const { environment().log.write(text); }

// Sends what the socket takes; the rest waits for the send notification, and while more than
// the backlog waits, no further command is read. False on a send error other than
// would-block (the unsent rest is dropped then).
bool CCommandSocket::sendPending() {
    std::size_t sent = 0;
    bool failed = false;
    while (sent < buffers_.reply.size()) {
        platform::IoResult result = send(buffers_.reply.data() + sent, buffers_.reply.size() - sent);
        if (result.wouldBlock()) break;
        if (result.bytes < 0) {
            failed = true;
            break;
        }
        sent += static_cast<std::size_t>(result.bytes);
    }
    if (failed) buffers_.reply.clear();
    else buffers_.reply.erase(0, sent);
    pauseReading(buffers_.reply.size() > kReplyBacklog);
    return !failed;
}

void CCommandSocket::onSend(int error) {
    if (error == 0 && !sendPending()) owner_.closeConnection(*this);
}

void CCommandSocket::onReceive(int error) {
    if (error) return;
    char data[1025] = {};
    platform::IoResult result = receive(data, 1024);
    if (result.wouldBlock()) return;
    if (result.bytes <= 0) return owner_.closeConnection(*this);
    buffers_.line = lineFromRead(std::string_view(data, static_cast<std::size_t>(result.bytes)));
    dispatch(buffers_.line);
    buffers_.line.clear();
}

void CCommandSocket::onClose(int) { owner_.closeConnection(*this); }

void CCommandSocket::dispatch(const std::string& line) {
    log("->(" + std::to_string(number_) + ") " + lineForLog(line));
    std::optional<std::string_view> argument = argumentOf(line);
    switch (verbOf(line)) {
    case FtpVerb::User: return user(argument);
    case FtpVerb::Pass: return pass(argument);
    case FtpVerb::Acct: return acct(argument);
    case FtpVerb::Quit:
        reply("221-Closing control connection.\r\n");
        reply("221 Good-bye.\r\n");
        return owner_.closeConnection(*this);
    case FtpVerb::Port: return port(argument);
    case FtpVerb::Stor: return stor(argument);
    case FtpVerb::Abor: return abor();
    case FtpVerb::Cwd: return cwd(argument);
    case FtpVerb::Unknown:
        reply("421-Request not supported.\r\n");
        reply("421-Closing control connection.\r\n");
        reply("421 Good-bye.\r\n");
        return owner_.closeConnection(*this);
    }
}

void CCommandSocket::user(std::optional<std::string_view> argument) {
    if (!label_.empty()) return reply("530 Can't change user from guest login.\r\n");
    userAccepted_ = argument && platform::ascii::equalsNoCase(*argument, environment().config.validUser);
    reply(userAccepted_ ? "331 Guest login ok, send your password.\r\n" : "530 Login incorrect.\r\n");
}

void CCommandSocket::pass(std::optional<std::string_view> argument) {
    const bool accepted = userAccepted_ && argument && platform::ascii::equalsNoCase(*argument, environment().config.validPassword);
    userAccepted_ = false;
    if (!accepted) return reply("530 Login incorrect.\r\n");
    label_ = "User" + std::to_string(number_);
    environment().connections.append(CConnectionList::openLine(number_, label_));
    reply("332 Password ok, send your account.\r\n");
}

void CCommandSocket::acct(std::optional<std::string_view> argument) {
    const std::string key = CConnectionList::keyPrefix(number_, label_);
    if (argument && !label_.empty() && environment().connections.find(key)) {
        label_ = std::string(*argument);
        environment().connections.replace(key, CConnectionList::openLine(number_, label_));
    }
    reply("230 Account \"" + label_ + "\" ok. access restrictions apply.\r\n");
}

void CCommandSocket::port(std::optional<std::string_view> argument) {
    std::optional<DataAddress> address;
    if (argument) address = parsePortArgument(*argument);
    if (!address || address->host != peerAddress()) return reply("501 PORT command syntax error.\r\n");
    dataHost_ = address->host;
    dataPort_ = address->port;
    reply("220 PORT command successful.\r\n");
}

void CCommandSocket::stor(std::optional<std::string_view> argument) {
    if (!argument) return reply("501 STOR command syntax error.\r\n");
    if (label_.empty()) return reply("530 Not logged in.\r\n");
    const std::string fileName(*argument);
    const std::string notThere = ": No such file or directory.\r\n";
    if (fileName.find("..") != std::string::npos) return reply("550 " + fileName + notThere);
    const CServerConfig& config = environment().config;
    resolveStorageFolder(config.rootPath, config.storageMode, cameraFolder_, storageFolder_);
    const std::string folderText = storageFolderText(config.rootPath, storageFolder_);
    if (!storageFolder_ || !isAbsoluteFolder(config.rootPath)) return reply("550 " + folderText + notThere);
    UploadFolder folder;
    switch (folder.open(config.rootPath, *storageFolder_, fileName)) {
    case UploadFolder::Problem::None: break;
    case UploadFolder::Problem::NoFolder: return reply("550 " + folderText + notThere);
    case UploadFolder::Problem::NotAFile: return reply("550 " + fileName + notThere);
    }
    targetPath_ = targetPathOf(folderText, fileName);
    if (!startTransfer(std::move(folder))) return reply("425 Can't open data connection.\r\n");
    environment().connections.replace(CConnectionList::keyPrefix(number_, label_),
                                      CConnectionList::transferLine(number_, label_));
}

// A connection has at most one transfer; a STOR while one runs cannot open another.
bool CCommandSocket::startTransfer(UploadFolder folder) {
    if (data_ || dataHost_.empty() || dataPort_ <= 0) return false;
    data_ = std::make_unique<CDataSocket>(reactor(), *this, std::move(folder), targetPath_);
    if (!data_->open(dataHost_, static_cast<std::uint16_t>(dataPort_))) {
        data_.reset();
        return false;
    }
    return true;
}

void CCommandSocket::abor() {
    if (data_) {
        abortTransfer();
        reply("426 Transfer aborted. Data connection closed.\r\n");
    }
    reply("226 Abort successful.\r\n");
}

void CCommandSocket::cwd(std::optional<std::string_view> argument) {
    if (!argument) return reply("501 CWD command syntax error.\r\n");
    cameraFolder_ = std::string(*argument);
    reply("250 CWD command successful.\r\n");
}

void CCommandSocket::abortTransfer() {
    if (data_) data_->closeWith(CDataSocket::kAborted);
}

void CCommandSocket::showOpenLine() {
    environment().connections.replace(CConnectionList::keyPrefix(number_, label_),
                                      CConnectionList::openLine(number_, label_));
}

void CCommandSocket::transferEnded() { endedTransfers_.release(std::move(data_)); }

}  // namespace pinftpd
