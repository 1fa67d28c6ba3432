#include "pinftpd/core/CommandSocket.h"

#include "pinftpd/core/CommandLine.h"
#include "pinftpd/core/DataSocket.h"
#include "pinftpd/core/StorageFolder.h"
#include "platform/fs/Files.h"

namespace pinftpd {

CCommandSocket::CCommandSocket(platform::Reactor& reactor, CFtpServer& owner) : AsyncSocket(reactor), owner_(owner) {}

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

// Sends what the socket takes; the rest waits for the send notification. False on a send
// error other than would-block (the unsent rest is dropped then).
bool CCommandSocket::sendPending() {
    while (buffers_.sent < buffers_.reply.size()) {
        platform::IoResult result = send(buffers_.reply.data() + buffers_.sent, buffers_.reply.size() - buffers_.sent);
        if (result.wouldBlock()) return true;
        if (result.bytes < 0) break;
        buffers_.sent += static_cast<std::size_t>(result.bytes);
    }
    const bool complete = buffers_.sent == buffers_.reply.size();
    buffers_.reply.clear();
    buffers_.sent = 0;
    return complete;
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
    if (dispatch(buffers_.line) == After::Open) buffers_.line.clear();
}

void CCommandSocket::onClose(int) { owner_.closeConnection(*this); }

CCommandSocket::After CCommandSocket::dispatch(const std::string& line) {
    log("->(" + std::to_string(number_) + ") " + lineForLog(line));
    std::optional<std::string_view> argument = argumentOf(line);
    switch (verbOf(line)) {
    case FtpVerb::User: user(argument); break;
    case FtpVerb::Pass: pass(argument); break;
    case FtpVerb::Acct: acct(argument); break;
    case FtpVerb::Quit:
        reply("221-Closing control connection.\r\n");
        reply("221 Good-bye.\r\n");
        owner_.closeConnection(*this);
        return After::Closed;
    case FtpVerb::Port: port(argument); break;
    case FtpVerb::Stor: stor(argument); break;
    case FtpVerb::Abor: abor(); break;
    case FtpVerb::Cwd: cwd(argument); break;
    case FtpVerb::Unknown:
        reply("421-Request not supported.\r\n");
        reply("421-Closing control connection.\r\n");
        reply("421 Good-bye.\r\n");
        owner_.closeConnection(*this);
        return After::Closed;
    }
    return After::Open;
}

void CCommandSocket::user(std::optional<std::string_view> argument) {
    if (!label_.empty()) return reply("530 Can't change user from guest login.\r\n");
    userAccepted_ = argument && equalsNoCase(*argument, environment().config.validUser);
    reply(userAccepted_ ? "331 Guest login ok, send your password.\r\n" : "530 Login incorrect.\r\n");
}

void CCommandSocket::pass(std::optional<std::string_view> argument) {
    const bool accepted = userAccepted_ && argument && equalsNoCase(*argument, environment().config.validPassword);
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
    if (fileName.find("..") != std::string::npos) return reply("550 " + fileName + ": No such file or directory.\r\n");
    const CServerConfig& config = environment().config;
    if (!resolveStorageFolder(config.rootPath, config.storageMode, cameraFolder_, storageFolder_) ||
        !platform::folderExists(storageFolder_))
        return reply("550 " + storageFolder_ + ": No such file or directory.\r\n");
    targetPath_ = targetPathOf(storageFolder_, fileName);
    if (!startTransfer()) return reply("425 Can't open data connection.\r\n");
    environment().connections.replace(CConnectionList::keyPrefix(number_, label_),
                                      CConnectionList::transferLine(number_, label_));
}

// A connection has at most one transfer; a STOR while one runs cannot open another.
bool CCommandSocket::startTransfer() {
    if (data_ || dataHost_.empty() || dataPort_ <= 0) return false;
    data_ = std::make_unique<CDataSocket>(reactor(), *this, targetPath_);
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

void CCommandSocket::releaseTransfer() { data_.reset(); }

}  // namespace pinftpd
