#include "pinftpd/core/ServerConfig.h"

#include "platform/fs/Paths.h"

namespace pinftpd {

void CServerConfig::load(const platform::Profile& profile) {
    validPassword = profile.getString(kSection, kKeyValidPassword, "lumberfox");
    rootPath = profile.getString(kSection, kKeyRootPath, "");
    if (rootPath.empty()) rootPath = defaultRootPath();
    logFile = profile.getString(kSection, kKeyLogFile, "");
    storageMode = static_cast<StorageMode>(
        profile.getInt(kSection, kKeyStorageMode, static_cast<std::uint32_t>(StorageMode::Server)));
    syncUpload = profile.getInt(kSection, kKeySyncUpload, 1) != 0;
    connectionsPerAddress = profile.getInt(kSection, kKeyMaxPerAddress, 16);
}

bool CServerConfig::save(platform::Profile& profile) const {
    bool ok = profile.writeString(kSection, kKeyRootPath, rootPath);
    // The write comes before "&& ok", so an earlier failure does not skip it.
    ok = profile.writeString(kSection, kKeyLogFile, logFile) && ok;
    return profile.writeInt(kSection, kKeyStorageMode, static_cast<std::uint32_t>(storageMode)) && ok;
}

std::string defaultRootPath() { return platform::picturesFolder() + "/Pinova Server"; }

void PublishedConfig::publish(const CServerConfig& config) {
    auto copy = std::make_shared<const CServerConfig>(config);
    std::lock_guard<std::mutex> guard(lock_);
    current_ = std::move(copy);
}

std::shared_ptr<const CServerConfig> PublishedConfig::current() const {
    std::lock_guard<std::mutex> guard(lock_);
    return current_;
}

platform::Profile serverProfile() { return platform::Profile(kCompanyKey, kApplicationKey); }

}  // namespace pinftpd
