#pragma once
// What the control window does with the server, without the window: Apply (check and store
// the settings, open the log), Start (apply, then listen), Quit (stop, close everything) and
// the watchdogs' time-out message. The window and the headless runner both drive this class
// and show the messages it names by their string numbers.
#include "pinftpd/core/ConnectionList.h"
#include "pinftpd/core/FtpServer.h"
#include "pinftpd/core/ServerConfig.h"
#include "pinftpd/core/ServerLog.h"
#include "platform/reactor/Reactor.h"
#include "platform/registry/Registry.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace pinftpd {

// The string numbers of the messages that Apply and Start show on failure.
enum class ServerMessage : unsigned {
    None = 0,
    CannotCreateSocket = 114,
    CannotOpenLog = 115,
    CannotCreateFolder = 116,
};

// The string numbers of the hints that may follow a message, with "%s" for their argument.
enum class ServerHint : unsigned {
    None = 0,
    PrivilegedPort = 118,  // %s: the program file that the privilege is given to
    LogInsideRoot = 119,   // %s: the root folder
};

// What went wrong in the last Apply or Start, beyond the message's number.
struct ServerFailure {
    ServerMessage message = ServerMessage::None;
    std::string subject;  // the folder, the log file, or "port N"
    int error = 0;        // the system's errno value
    ServerHint hint = ServerHint::None;
    std::string hintArgument;
};

// The message text followed by its subject and the system's reason, for example
// "Failed to create Socket. (port 21: Permission denied)", and the text of the failure's hint
// (`hint`) on a line of its own.
std::string failureText(std::string_view message, const ServerFailure& failure, std::string_view hint);

// What the window's controls hold when Apply reads them.
struct ApplyRequest {
    std::string rootPath;  // the folder edit; empty means the default root folder
    std::string logFile;   // the log file edit
    StorageMode storageMode = StorageMode::None;  // the chosen radio button
};

class CServerControl {
public:
    CServerControl(platform::Reactor& reactor, CServerConfig& config, platform::Profile profile);
    ~CServerControl();
    CServerControl(const CServerControl&) = delete;
    CServerControl& operator=(const CServerControl&) = delete;

    // The controls as the window shows them right after it opens.
    ApplyRequest formFromConfig() const;

    ServerMessage apply(const ApplyRequest& request);
    ServerMessage start(const ApplyRequest& request);
    void quit();

    // The watchdog's time-out, acted on by a later step of the loop (thread-safe).
    void postConnectionTimeout(int number);
    void onConnectionTimeout(int number);
    // The window changed the configuration outside Apply (a browse result): the server's
    // connections see it from their next command on.
    void configChanged() { published_.publish(config_); }
    // Called on this object's thread after the connection list changed; changes the control
    // loops make arrive by a later step of the loop, several of them as one.
    void onConnectionsChanged(std::function<void()> handler) {
        connectionsChanged_ = std::move(handler);
        changesWatched_ = static_cast<bool>(connectionsChanged_);
    }

    bool running() const { return running_; }
    const ServerFailure& failure() const { return failure_; }
    // False when the last successful Apply could not write the settings store.
    bool settingsStored() const { return settingsStored_; }
    CFtpServer* server() { return server_.get(); }
    CServerLog* log() { return log_.get(); }
    CConnectionList& connections() { return connections_; }
    const CServerConfig& config() const { return config_; }

    void setLimits(const ServerLimits& limits) { limits_ = limits; }
    // Every log line also goes to `fd` (see CServerLog::echoTo), also while no log file is set.
    void echoLogTo(int fd);

private:
    void connectionsChanged();

    platform::Reactor& reactor_;
    CServerConfig& config_;
    PublishedConfig published_;
    platform::Profile profile_;
    const std::thread::id thread_ = std::this_thread::get_id();
    std::function<void()> connectionsChanged_;
    std::atomic<bool> changesWatched_{false};  // a handler is set: the headless server posts no steps for nobody
    std::atomic<bool> changePosted_{false};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for a step posted before the end
    CConnectionList connections_;
    std::unique_ptr<CServerLog> log_;
    std::unique_ptr<CFtpServer> server_;
    ServerMessage fail(ServerMessage message, std::string subject, int error, ServerHint hint = ServerHint::None,
                       std::string hintArgument = {});

    ServerFailure failure_;
    bool running_ = false;
    bool settingsStored_ = true;
    ServerLimits limits_;
    int logEcho_ = -1;
};

}  // namespace pinftpd
