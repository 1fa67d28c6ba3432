/*
 * Carries one unattended download from start to end. The destination is settled before the camera
 * port is opened; then the check before, the receiving and the check after run in that order, a
 * later step only while the code is still kSuccess. Once opened, the port is closed whatever the
 * steps answered.
 */
#include "tranzo/core/SilentJob.h"

#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/fs/Files.h"

namespace tranzo {
namespace {

// Links and dots are resolved first, so "/usr/.." counts as the root too; a path that does not
// resolve, such as a missing folder, does not.
bool isDriveRoot(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) && std::string_view(resolved) == "/";
}

}  // namespace

SilentJob::SilentJob(camlink::ICamLink& link, camlink::IXifLib& xif, std::string destination, SilentReport report,
                     EngineEnvironment environment)
    : engine_(link, xif, std::move(environment)), destination_(std::move(destination)), report_(std::move(report)) {}

Outcome SilentJob::run(camlink::CommPortParams& params, bool duplicate) {
    // A bare drive root is no destination: it is never written into, by root neither.
    if (isDriveRoot(destination_)) return {kWriteProtected, destination_};
    if (!platform::folderExists(destination_) && !platform::createFolder(destination_).ok()) {
        return {kWriteProtected, destination_};
    }

    if (const int opened = engine_.openPort(params); opened != kSuccess) return {opened, ""};
    Outcome outcome;
    RepeatCheck check;
    outcome.code = engine_.checkRepeatedBefore(duplicate ? 0 : 1, check);
    if (outcome.code == kSuccess) outcome.code = engine_.receiveFiles(destination_, outcome.subject, report_);
    if (outcome.code == kSuccess) outcome.code = engine_.checkRepeatedAfter(check);
    engine_.closePort();
    if (outcome.code == kSuccess) report_.finish();
    return outcome;
}

}  // namespace tranzo
