#include "tranzo/core/SilentJob.h"

#include "platform/fs/Files.h"
#include "platform/registry/Registry.h"
#include "tranzo/core/RegistryPaths.h"
#include "tranzo/core/ResultCodes.h"

namespace tranzo {

SilentJob::SilentJob(camlink::ICamLink& link, camlink::IXifLib& xif) : engine_(link, xif) {}

int SilentJob::setDestination(std::string_view path) {
    if (path.empty()) return kBadArgument;
    const std::string folder(path);
    if (!platform::folderExists(folder) && !platform::createFolder(folder).ok()) return kWriteProtected;
    destination_ = folder;
    return kSuccess;
}

SaveSettings SilentJob::silentSettings(const std::string& destination, bool duplicate) {
    SaveSettings settings;
    settings.saveFolder = destination;
    settings.alwaysOne = 1;
    settings.duplicateRead = duplicate ? 0 : 1;
    settings.ipAddress =
        platform::Profile(std::string(kCompany), std::string(kApplication)).getInt("IpConfig", "IpAddr", 0);
    return settings;
}

int SilentJob::run(camlink::CommPortParams& params, bool duplicate) {
    if (destination_.empty()) return kBadArgument;
    if (!platform::folderExists(destination_)) return kDestinationMissing;

    if (const int opened = engine_.openPort(params); opened != kSuccess) return opened;
    SaveSettings settings = silentSettings(destination_, duplicate);
    int result = engine_.checkRepeatedBefore(settings);
    if (result == kSuccess) result = engine_.receiveFiles(destination_);
    if (result == kSuccess) result = engine_.checkRepeatedAfter(settings);
    engine_.closePort();
    return result;
}

}  // namespace tranzo
