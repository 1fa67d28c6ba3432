/*
 * Runs one camera's FTP control connection: a read yields one line, dispatch() picks the handler,
 * and handlers answer through reply(), which queues, sends and logs. State builds up between
 * commands: USER then PASS give the connection a label, and a non-empty label is what counts as
 * logged in, while PORT and CWD leave an address and a folder for a later STOR. STOR hands the
 * opened folder and a new socket to the data side, which reports back through transferEnded(),
 * where the file is stored and the last reply given.
 */
#include "pinftpd/core/CommandSocket.h"

#include "pinftpd/core/CommandLine.h"
#include "pinftpd/core/DataSocket.h"
#include "pinftpd/core/StorageFolder.h"
#include "pinftpd/core/UploadFolder.h"
#include "platform/text/Ascii.h"

namespace pinftpd {

CCommandSocket::CCommandSocket(ControlLoop& loop, CFtpServer& owner)
    : AsyncSocket(loop.reactor), loop_(loop), owner_(owner) {}

CCommandSocket::~CCommandSocket() {
    // The timer's callback holds this object, so one still pending must not outlive it; the id is
    // 0 once the timer has fired or PASS has stopped it.
    if (loginTimer_) reactor().stopTimer(loginTimer_);
    if (transfer_) transfer_->link->owner = nullptr;  // nothing the data side still posts reaches this object
}

void CCommandSocket::initialise(int number, std::string address) {
    number_ = number;
    address_ = std::move(address);
    // A client that never logs in would otherwise hold its descriptor for good.
    const std::chrono::seconds limit(environment().limits.loginSeconds);
    loginTimer_ = reactor().startTimer(limit, false, [this] {
        loginTimer_ = 0;
        log("      ( Connection time out. )\r\n");
        owner_.closeConnection(*this);
    });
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
    // After an error the queue is emptied, so the backlog test below lets reading go on and the
    // broken connection can still be noticed there.
    if (failed) buffers_.reply.clear();
    else buffers_.reply.erase(0, sent);
    // Runs after every attempt, so the same line pauses and resumes: 16385 waiting bytes stop the
    // reading, 16384 or fewer let it go on.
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
    // The length is given rather than left to a terminator, so a received NUL stays in the line
    // for STOR to refuse.
    buffers_.line = lineFromRead(std::string_view(data, static_cast<std::size_t>(result.bytes)));
    dispatch(buffers_.line);
    buffers_.line.clear();
}

void CCommandSocket::onClose(int) { owner_.closeConnection(*this); }

void CCommandSocket::dispatch(const std::string& line) {
    const std::string_view text = textOf(line);
    log("->(" + std::to_string(number_) + ") " + lineForLog(text));
    std::optional<std::string_view> argument = argumentOf(text);
    switch (verbOf(text)) {
    case FtpVerb::User: return user(argument);
    case FtpVerb::Pass: return pass(argument);
    case FtpVerb::Acct: return acct(argument);
    case FtpVerb::Quit:
        reply("221-Closing control connection.\r\n");
        reply("221 Good-bye.\r\n");
        return owner_.closeConnection(*this);
    case FtpVerb::Port: return port(argument);
    // The text cut at a NUL only decides whether there is an argument; the name comes from the
    // whole line. For a name of a, NUL, b the text ends at a, but stor() gets all three bytes.
    case FtpVerb::Stor: return stor(argument ? argumentOf(line) : argument);
    case FtpVerb::Abor: return abor();
    case FtpVerb::Cwd: return cwd(argument);
    case FtpVerb::Unknown:
        reply("421-Request not supported.\r\n");
        reply("421-Closing control connection.\r\n");
        reply("421 Good-bye.\r\n");
        return owner_.closeConnection(*this);
    }
}

// Each USER before login overwrites the earlier result, so a wrong name withdraws a right one.
// After login it is refused, which keeps userAccepted_ false from then on.
void CCommandSocket::user(std::optional<std::string_view> argument) {
    if (!label_.empty()) return reply("530 Can't change user from guest login.\r\n");
    userAccepted_ = argument && platform::ascii::equalsNoCase(*argument, environment().config.current()->validUser);
    reply(userAccepted_ ? "331 Guest login ok, send your password.\r\n" : "530 Login incorrect.\r\n");
}

void CCommandSocket::pass(std::optional<std::string_view> argument) {
    const bool accepted = userAccepted_ && argument && platform::ascii::equalsNoCase(*argument, environment().config.current()->validPassword);
    // One USER is good for one PASS: after a wrong password the client must send USER again. After
    // login a further PASS fails here too, so a connection adds just one line to the list.
    userAccepted_ = false;
    if (!accepted) return reply("530 Login incorrect.\r\n");
    label_ = "User" + std::to_string(number_);
    reactor().stopTimer(loginTimer_);
    loginTimer_ = 0;
    environment().connections.append(CConnectionList::openLine(number_, label_));
    reply("332 Password ok, send your account.\r\n");
}

void CCommandSocket::acct(std::optional<std::string_view> argument) {
    // Taken before label_ changes, since the list still holds the line under the old label: for
    // connection 3, ACCT CAM1 looks for "3. User3:" and puts "3. CAM1: Open control connection."
    // there.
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
    // The host must be the client's own address, compared as text, so the data connection is
    // opened to no other machine. A refused PORT leaves the earlier address in force.
    if (!address || address->host != address_) return reply("501 PORT command syntax error.\r\n");
    dataHost_ = address->host;
    dataPort_ = address->port;
    reply("220 PORT command successful.\r\n");
}

void CCommandSocket::stor(std::optional<std::string_view> argument) {
    if (!argument) return reply("501 STOR command syntax error.\r\n");
    if (label_.empty()) return reply("530 Not logged in.\r\n");
    const std::string fileName(*argument);
    const std::string notThere = ": No such file or directory.\r\n";
    // A name that can name no file is refused before the camera sends the data for it; the
    // reply shows a name with a NUL only up to it.
    if (fileName.find("..") != std::string::npos || !canBeFileName(fileName))
        return reply("550 " + std::string(textOf(fileName)) + notThere);
    // Holding the pointer keeps this configuration alive and the same for the whole command, even
    // if another is published meanwhile.
    const std::shared_ptr<const CServerConfig> published = environment().config.current();
    const CServerConfig& config = *published;
    resolveStorageFolder(config.rootPath, config.storageMode, cameraFolder_, storageFolder_);
    const std::string folderText = storageFolderText(config.rootPath, storageFolder_);
    if (!storageFolder_ || !isAbsoluteFolder(config.rootPath)) return reply("550 " + folderText + notThere);
    UploadFolder folder;
    switch (folder.open(config.rootPath, *storageFolder_, fileName)) {
    case UploadFolder::Problem::None: break;
    case UploadFolder::Problem::NoFolder: return reply("550 " + folderText + notThere);
    case UploadFolder::Problem::NotAFile: return reply("550 " + fileName + notThere);
    }
    // Set before the transfer starts, because startTransfer() copies it into the upload, whose 150
    // reply and storing use it.
    targetPath_ = targetPathOf(folderText, fileName);
    // On success nothing is answered here; the 150 reply comes once the data connection is up and
    // its file is made.
    if (!startTransfer(std::move(folder))) return reply("425 Can't open data connection.\r\n");
    environment().connections.replace(CConnectionList::keyPrefix(number_, label_),
                                      CConnectionList::transferLine(number_, label_));
}

// A connection has at most one transfer; a STOR while one runs cannot open another. The
// socket is made here, so that its failures are answered by the STOR; the data connection
// takes it over and connects it by a later step.
bool CCommandSocket::startTransfer(UploadFolder folder) {
    if (transfer_ || dataHost_.empty() || dataPort_ <= 0) return false;
    platform::AsyncSocket socket(reactor());
    if (int error = socket.create()) {
        log("      ( Can't Create Data Socket(" + std::to_string(error) + "). )\r\n");
        return false;
    }
    if (int error = socket.setDontLinger()) {
        log("      ( Can't Set Socket Option(" + std::to_string(error) + "). )\r\n");
        return false;
    }
    auto transfer = std::make_unique<Transfer>(reactor());
    const ServerEnvironment& environment = this->environment();
    // Passes on the connection number instead of ending the transfer here, as abortTransfer()
    // would destroy the watchdog while its own callback runs.
    auto timeout = [this, post = environment.postTimeout, number = number_] {
        log("      ( Connection time out. )\r\n");
        post(number);
    };
    if (!transfer->watchdog.start(environment.limits.idleSeconds, environment.idleTick, timeout)) {
        log("      ( Can't Begin WDT. )\r\n");
        return false;
    }
    // The data side reaches this object through the link, so the owner is set before the link is
    // handed over.
    transfer->link->owner = this;
    loop_.transfers.start(transfer->link, ReceivedUpload{std::move(folder), targetPath_, nullptr}, socket.release(),
                          DataAddress{dataHost_, dataPort_}, transfer->watchdog.activity());
    transfer_ = std::move(transfer);
    return true;
}

void CCommandSocket::abor() {
    if (transfer_) {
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
    if (!transfer_) return;
    // The copy keeps the link alive past the reset of transfer_, and the owner is cleared first so
    // that a report already posted finds no one to answer.
    std::shared_ptr<TransferLink> link = transfer_->link;
    transfer_->link->owner = nullptr;
    transfer_.reset();
    loop_.transfers.abort(std::move(link));
    showOpenLine();
}

// Lets go of a transfer that ended: its watchdog stops and nothing its data side posts arrives.
void CCommandSocket::endTransfer() {
    transfer_->link->owner = nullptr;
    transfer_.reset();
}

void CCommandSocket::showOpenLine() {
    environment().connections.replace(CConnectionList::keyPrefix(number_, label_),
                                      CConnectionList::openLine(number_, label_));
}

void CCommandSocket::transferEnded(int reason, ReceivedUpload upload, std::string answer) {
    if (!answer.empty()) reply(answer);
    if (!transfer_) return;
    // Ended before the file is stored, so the watchdog does not count the time the disk takes as
    // idle time.
    endTransfer();
    if (upload.writer && reason == CDataSocket::kComplete &&
        !storeUpload(upload, environment().config.current()->syncUpload, [this](std::string_view text) { log(text); })) {
        reply("451 Requested action aborted: local error in processing.\r\n");
        // kAnswered keeps the code below from sending a second 451.
        reason = CDataSocket::kAnswered;
    }
    upload.writer.reset();  // an upload that was not stored leaves nothing behind
    showOpenLine();
    // For kAnswered the final reply has already gone out. A reason not named here is shown as its
    // number, so error 104 gives "processing(104)".
    if (reason == CDataSocket::kComplete)
        reply("226 Transfer complete.\r\n");
    else if (reason != CDataSocket::kAborted && reason != CDataSocket::kAnswered)
        reply("451 Requested action aborted: local error in processing(" + std::to_string(reason) + ").\r\n");
}

}  // namespace pinftpd
