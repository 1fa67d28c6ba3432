#include "pinftpd/core/ServerControl.h"

#include "platform/fs/Files.h"

#include <cerrno>

namespace pinftpd {

CServerControl::CServerControl(platform::Reactor& reactor, CServerConfig& config, platform::Profile profile)
    : reactor_(reactor), config_(config), profile_(std::move(profile)) {}

CServerControl::~CServerControl() { quit(); }

void CServerControl::echoLogTo(int fd) {
    logEcho_ = fd;
    if (log_) log_->echoTo(fd);
}

ApplyRequest CServerControl::formFromConfig() const {
    ApplyRequest form;
    const bool known = config_.storageMode >= ModeServer && config_.storageMode <= ModeCamera;
    form.storageMode = known ? config_.storageMode : 0;
    form.rootPath = config_.storageMode == ModeCamera ? std::string() : config_.rootPath;
    form.logFile = config_.logFile;
    return form;
}

ServerMessage CServerControl::apply(const ApplyRequest& request) {
    config_.rootPath = request.rootPath;
    config_.logFile = request.logFile;
    config_.storageMode = request.storageMode;
    if (config_.storageMode == ModeServer && config_.rootPath.empty()) return ServerMessage::CannotCreateFolder;
    if (!config_.rootPath.empty()) {
        // Only the one level is made; an entry of another kind is found out at the upload.
        platform::FileResult made = platform::createFolder(config_.rootPath);
        if (!made.ok() && made.error != EEXIST && made.error != EACCES) return ServerMessage::CannotCreateFolder;
    }
    if (!log_) {
        log_ = std::make_unique<CServerLog>();
        log_->echoTo(logEcho_);
    }
    if (!log_->open(config_.logFile)) return ServerMessage::CannotOpenLog;
    settingsStored_ = config_.save(profile_);
    return ServerMessage::None;
}

ServerMessage CServerControl::start(const ApplyRequest& request) {
    if (running_) return ServerMessage::None;
    if (ServerMessage message = apply(request); message != ServerMessage::None) return message;
    ServerEnvironment environment{reactor_, config_, *log_, connections_,
                                  [this](int number) { postConnectionTimeout(number); }, idleLimit_};
    server_ = std::make_unique<CFtpServer>(std::move(environment));
    if (!server_->start()) {
        server_.reset();
        log_.reset();  // logging is off until a later Apply
        return ServerMessage::CannotCreateSocket;
    }
    running_ = true;
    return ServerMessage::None;
}

void CServerControl::quit() {
    if (running_) server_->stop();
    server_.reset();
    log_.reset();
    running_ = false;
}

void CServerControl::postConnectionTimeout(int number) {
    reactor_.post([this, number] { onConnectionTimeout(number); });
}

void CServerControl::onConnectionTimeout(int number) {
    if (number != 0 && server_) server_->closeConnection(number);
}

}  // namespace pinftpd
