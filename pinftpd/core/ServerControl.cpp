#include "pinftpd/core/ServerControl.h"

#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"

#include <cerrno>
#include <cstring>

namespace pinftpd {

CServerControl::CServerControl(platform::Reactor& reactor, CServerConfig& config, platform::Profile profile)
    : reactor_(reactor), config_(config), published_(config), profile_(std::move(profile)) {
    connections_.setChangedHandler([this] { connectionsChanged(); });
}

CServerControl::~CServerControl() {
    quit();
    *alive_ = false;
}

std::string failureText(std::string_view message, const ServerFailure& failure, std::string_view hint) {
    std::string text(message);
    if (!failure.subject.empty() || failure.error != 0) {
        text += " (" + failure.subject;
        if (failure.error != 0) text += (failure.subject.empty() ? "" : ": ") + std::string(std::strerror(failure.error));
        text += ")";
    }
    if (failure.hint != ServerHint::None && !hint.empty()) {
        std::string line(hint);
        if (const std::size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, failure.hintArgument);
        text += "\n" + line;
    }
    return text;
}

// The descriptor is remembered as well, because the log may not exist yet; apply passes it to each
// log it creates.
void CServerControl::echoLogTo(int fd) {
    logEcho_ = fd;
    if (log_) log_->echoTo(fd);
}

ApplyRequest CServerControl::formFromConfig() const {
    ApplyRequest form;
    const StorageMode mode = config_.storageMode;
    // A stored value outside the three known modes is shown as None.
    const bool known = mode == StorageMode::Server || mode == StorageMode::ServerCamera || mode == StorageMode::Camera;
    form.storageMode = known ? mode : StorageMode::None;
    form.rootPath = config_.rootPath;
    form.logFile = config_.logFile;
    return form;
}

ServerMessage CServerControl::fail(ServerMessage message, std::string subject, int error, ServerHint hint,
                                   std::string hintArgument) {
    failure_ = ServerFailure{message, std::move(subject), error, hint, std::move(hintArgument)};
    return message;
}

ServerMessage CServerControl::apply(const ApplyRequest& request) {
    failure_ = ServerFailure{};
    config_.rootPath = request.rootPath.empty() ? defaultRootPath() : request.rootPath;
    config_.logFile = request.logFile;
    config_.storageMode = request.storageMode;
    published_.publish(config_);
    // Only the one level is made (the pictures folder too, for the default root); an entry of
    // another kind is found out at the upload.
    if (config_.rootPath == defaultRootPath()) (void)platform::createFolder(platform::picturesFolder());
    platform::FileResult made = platform::createFolder(config_.rootPath);
    if (!made.ok() && made.error != EEXIST && made.error != EACCES)
        return fail(ServerMessage::CannotCreateFolder, config_.rootPath, made.error);
    if (!log_) {
        log_ = std::make_unique<CServerLog>();
        log_->echoTo(logEcho_);
    }
    // A camera could otherwise upload over the live log or move it aside.
    if (!config_.logFile.empty() && platform::liesInside(config_.logFile, config_.rootPath)) {
        (void)log_->open("");  // logging is off, as after any log that cannot be opened
        return fail(ServerMessage::CannotOpenLog, config_.logFile, 0, ServerHint::LogInsideRoot, config_.rootPath);
    }
    if (platform::FileResult opened = log_->open(config_.logFile); !opened.ok())
        return fail(ServerMessage::CannotOpenLog, config_.logFile, opened.error);
    settingsStored_ = config_.save(profile_);
    return ServerMessage::None;
}

ServerMessage CServerControl::start(const ApplyRequest& request) {
    if (running_) return ServerMessage::None;
    if (ServerMessage message = apply(request); message != ServerMessage::None) return message;
    ServerEnvironment environment{reactor_, published_, *log_, connections_,
                                  [this](int number) { postConnectionTimeout(number); }, limits_};
    server_ = std::make_unique<CFtpServer>(std::move(environment));
    if (int error = server_->start(); error != 0) {
        server_.reset();
        log_.reset();  // logging is off until a later Apply
        std::string subject = "port " + std::to_string(config_.port);
        if (error == EACCES && config_.port < 1024)
            return fail(ServerMessage::CannotCreateSocket, std::move(subject), error, ServerHint::PrivilegedPort,
                        platform::programFolder() + "/pinftpd");
        return fail(ServerMessage::CannotCreateSocket, std::move(subject), error);
    }
    running_ = true;
    return ServerMessage::None;
}

void CServerControl::quit() {
    // Stopping writes the QUIT line, so it must come before the log is released. A repeated call,
    // such as the destructor's after an explicit quit, finds nothing left to do.
    if (running_) server_->stop();
    server_.reset();
    log_.reset();
    running_ = false;
}

void CServerControl::postConnectionTimeout(int number) {
    // Posted, so the connection is closed in a later step of the loop and not inside the caller.
    reactor_.post([this, number] { onConnectionTimeout(number); });
}

void CServerControl::onConnectionTimeout(int number) {
    // The server may have been stopped since the post. Connection numbers start at 1, so 0 matches
    // none.
    if (number != 0 && server_) server_->closeConnection(number);
}

void CServerControl::connectionsChanged() {
    if (!changesWatched_) return;
    if (std::this_thread::get_id() == thread_) {
        if (connectionsChanged_) connectionsChanged_();
        return;
    }
    if (changePosted_.exchange(true)) return;  // the step posted already shows this change too
    reactor_.post([this, alive = alive_] {
        if (!*alive) return;
        changePosted_ = false;
        if (connectionsChanged_) connectionsChanged_();
    });
}

}  // namespace pinftpd
