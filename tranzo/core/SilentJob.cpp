#include "tranzo/core/SilentJob.h"

#include "platform/fs/Files.h"

namespace tranzo {

SilentJob::SilentJob(camlink::ICamLink& link, camlink::IXifLib& xif, std::string destination, SilentReport report)
    : engine_(link, xif), destination_(std::move(destination)), report_(std::move(report)) {}

Outcome SilentJob::run(camlink::CommPortParams& params, bool duplicate) {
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
