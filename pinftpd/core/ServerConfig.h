#pragma once
// The server's configuration and where it is kept:
// HKEY_CURRENT_USER\Software\VEXLO\Pinftpd\Configuration with ROOTPATH, LOGFILE, SPECIFY
// (written by Apply), VALIDPASSWD, SYNCUPLOAD and MAXPERADDRESS (only read). Port and user name are fixed.
#include "pinftpd/core/StorageFolder.h"
#include "platform/registry/Registry.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace pinftpd {

inline constexpr const char* kCompanyKey = "VEXLO";
inline constexpr const char* kApplicationKey = "Pinftpd";
inline constexpr const char* kSection = "Configuration";
inline constexpr const char* kKeyValidPassword = "VALIDPASSWD";
inline constexpr const char* kKeyRootPath = "ROOTPATH";
inline constexpr const char* kKeyLogFile = "LOGFILE";
inline constexpr const char* kKeyStorageMode = "SPECIFY";
inline constexpr const char* kKeySyncUpload = "SYNCUPLOAD";
inline constexpr const char* kKeyMaxPerAddress = "MAXPERADDRESS";

struct CServerConfig {
    std::uint16_t port = 21;
    std::string validUser = "anonymous";
    std::string validPassword = "lumberfox";
    std::string rootPath;  // defaultRootPath() unless stored; never empty once loaded or applied
    std::string logFile;   // empty: no log
    StorageMode storageMode = StorageMode::Server;
    // SYNCUPLOAD 1 (the default): 226 is sent only once the file and its name are on the
    // disk. 0: they may still be in the system's cache, and a power cut can lose the last
    // pictures that were answered 226.
    bool syncUpload = true;
    // MAXPERADDRESS: control connections one client address may hold open at once; a further
    // one is closed at once, so that one host cannot take every descriptor. 0: no limit.
    unsigned connectionsPerAddress = 16;

    // Fills the stored fields from the profile; absent keys give the defaults.
    void load(const platform::Profile& profile);
    // Writes ROOTPATH, LOGFILE and SPECIFY; false when the store could not be written.
    bool save(platform::Profile& profile) const;
};

// The configuration as the control loops read it: a copy made whenever the window's thread
// changes the configuration, so that no loop reads a field while that thread writes it.
class PublishedConfig {
public:
    explicit PublishedConfig(const CServerConfig& config) { publish(config); }
    void publish(const CServerConfig& config);
    std::shared_ptr<const CServerConfig> current() const;

private:
    mutable std::mutex lock_;
    std::shared_ptr<const CServerConfig> current_;
};

platform::Profile serverProfile();

// The root folder when none is stored: a folder of its own in the user's pictures folder,
// never the home folder itself, so that uploads cannot replace the user's own files.
std::string defaultRootPath();

}  // namespace pinftpd
