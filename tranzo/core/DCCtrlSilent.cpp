#include "tranzo/core/DCCtrlSilent.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "tranzo/core/CameraPort.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/core/ReceiveAhead.h"
#include "tranzo/core/RepeatSuppression.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/ScratchFile.h"
#include "tranzo/core/SilentFileSaver.h"
#include "tranzo/core/TaskPool.h"
#include "tranzo/core/Trace.h"

namespace tranzo {
namespace {

using camlink::codeOf;
constexpr const char* kSource = "DCCtrlSilent";
using camlink::kLastFileNumber;

}  // namespace

DCCtrlSilent::DCCtrlSilent(camlink::ICamLink& link, camlink::IXifLib& xif, EngineEnvironment environment)
    : link_(link), xif_(xif), environment_(std::move(environment)) {
    if (!environment_.freeBytes) environment_.freeBytes = platform::freeBytes;
    if (!environment_.syncToDisk) environment_.syncToDisk = platform::syncToDisk;
}

DCCtrlSilent::~DCCtrlSilent() { closePort(); }

int DCCtrlSilent::openPort(camlink::CommPortParams& params) {
    trace(kSource, __LINE__, "S:openCommPort...");
    if (connected()) return kSuccess;
    const PortOpening opening = openCameraPort(link_, params, kSilentLog, handle_);
    if (opening.unknownKind) return kBadArgument;
    return opening.opened ? kSuccess : kNoConnection;
}

void DCCtrlSilent::closePort() { closeCameraPort(link_, kSilentLog, handle_); }

int DCCtrlSilent::checkRepeatedBefore(std::uint8_t wantedMode, RepeatCheck& check) {
    // The namespace is needed: inside the class the bare name would find this method, not the free
    // function.
    return tranzo::checkRepeatedBefore(Mode::Silent, link_, handle_, wantedMode, check);
}

int DCCtrlSilent::checkRepeatedAfter(const RepeatCheck& check) {
    return tranzo::checkRepeatedAfter(Mode::Silent, link_, handle_, check);
}

int DCCtrlSilent::receiveFiles(const std::string& destination, std::string& subject, SilentReport& report) {
    trace(kSource, __LINE__, "S:receiveFile...");
    if (!connected()) return kNotConnected;
    const std::string temporary = platform::temporaryFolder();
    if (!platform::folderExists(temporary)) {
        subject = temporary;
        return kNoResources;
    }

    std::uint32_t count = 0;
    const camlink::CamResult result = link_.DcxtpGetTotalFile(handle_, &count);
    // Files past the last file number cannot be asked for.
    const unsigned total = std::min<std::uint32_t>(count, kLastFileNumber);
    trace(kSource, __LINE__, "S:DcxtpGetTotalFile:result = %d:total = %u", static_cast<int>(result), count);
    if (codeOf(result) != 0) return kFileCountUnreadable;

    const ScratchFolder work(temporary);
    if (work.empty()) {
        subject = temporary;
        return kNoResources;
    }
    TaskPool writers(kPartWriters);
    // The camera makes its files in the run's own folder too: a run that is killed leaves all of
    // its files there, for the next run to remove.
    SilentFileSaver saver(link_, xif_, handle_, work.path(), destination, environment_.freeBytes, writers, report);
    // Files are received ahead while earlier ones are finished; on a failure the files after
    // it go unsaved and unlogged, as if they had not been received.
    ReceiveAhead<SilentFileSaver> received(saver, total);
    while (const std::unique_ptr<SilentFileSaver::Pending> pending = received.next()) {
        const int saved = saver.finish(*pending, subject);
        if (saved != kSuccess) return saved;
        received.finished(*pending);
    }
    // Saved means on the disk: before the run says so, and before a comparing date covers it.
    if (saver.savedAny()) {
        if (const platform::FileResult synced = environment_.syncToDisk({destination}); !synced.ok()) {
            trace(kSource, __LINE__, "S:syncfs:errno = %d", synced.error);
            subject = destination;
            return synced.error == ENOSPC || synced.error == EDQUOT ? kDiskFull : kWriteProtected;
        }
    }
    if (count > total) {
        subject = std::to_string(count - total) + " of the camera's " + std::to_string(count) + " files";
        return kFileCountUnreadable;
    }
    return kSuccess;
}

}  // namespace tranzo
