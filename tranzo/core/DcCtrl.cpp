#include "tranzo/core/DcCtrl.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "tranzo/core/CameraPort.h"
#include "tranzo/core/ReceiveAhead.h"
#include "tranzo/core/RepeatSuppression.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/ScratchFile.h"
#include "tranzo/core/TaskPool.h"
#include "tranzo/core/Trace.h"
#include "tranzo/core/WindowedFileSaver.h"

namespace tranzo {
namespace {

constexpr const char* kSource = "DcCtrl";
using camlink::kLastFileNumber;

CalendarDate localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year
    // 2024, month 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Shows the wait cursor and takes the notice and the progress display down at the end of a
// step, however it ends.
class RunDisplay {
public:
    explicit RunDisplay(RunFeedback& feedback) : feedback_(feedback) { feedback_.setWaitCursor(true); }
    ~RunDisplay() {
        feedback_.hideConnecting();
        feedback_.closeProgress();
        feedback_.setWaitCursor(false);
    }
    RunDisplay(const RunDisplay&) = delete;
    RunDisplay& operator=(const RunDisplay&) = delete;

private:
    RunFeedback& feedback_;
};

}  // namespace

// triedEntry matters only for a manual save: (true, true, 0) reports at once, while (false, true,
// 0) stays quiet until the retry limit. An automatic save reports from 20 retries on in both
// cases.
bool reportsFailedOpen(bool triedEntry, bool manual, int retries) {
    // The Windows Me rule (a manual save without any entry tried) never applies here.
    return triedEntry ? manual || retries >= kRetryLimit : retries >= kRetryLimit;
}

DcCtrl::DcCtrl(camlink::ICamLink& link, camlink::IXifLib& xif, RunFeedback& feedback, EngineEnvironment environment)
    : link_(link), xif_(xif), feedback_(feedback), environment_(std::move(environment)) {
    if (!environment_.today) environment_.today = localToday;
    if (!environment_.freeBytes) environment_.freeBytes = platform::freeBytes;
    if (!environment_.syncToDisk) environment_.syncToDisk = platform::syncToDisk;
}

DcCtrl::~DcCtrl() { closePort(); }

bool DcCtrl::openPort(camlink::CommPortParams& params, bool manual, int retries) {
    trace(kSource, __LINE__, "N:openCommPort...");
    if (connected()) return true;
    RunDisplay display(feedback_);
    feedback_.showConnecting();
    const PortOpening opening = openCameraPort(link_, params, kWindowedLog, handle_);
    if (opening.opened) return true;
    handle_ = camlink::kNoHandle;
    // Lifted before the message, since RunDisplay's destructor would do it only after the message
    // has returned.
    feedback_.setWaitCursor(false);
    if (reportsFailedOpen(opening.triedEntry, manual, retries)) feedback_.message(kMsgNoConnection);
    return false;
}

void DcCtrl::closePort() { closeCameraPort(link_, kWindowedLog, handle_); }

bool DcCtrl::checkRepeatedBefore(const SaveSettings& settings) {
    // Starts from a blank record so that ids or a date from an earlier run cannot reach
    // checkRepeatedAfter.
    repeatCheck_ = RepeatCheck{};
    if (tranzo::checkRepeatedBefore(Mode::Windowed, link_, handle_, wantedOverlapMode(Mode::Windowed, settings),
                                    repeatCheck_) == kSuccess) {
        return true;
    }
    feedback_.message(kMsgNoConnection);
    return false;
}

bool DcCtrl::checkRepeatedAfter() {
    if (tranzo::checkRepeatedAfter(Mode::Windowed, link_, handle_, repeatCheck_) == kSuccess) return true;
    feedback_.message(kMsgNoConnection);
    return false;
}

bool DcCtrl::receiveFiles(const SaveSettings& settings, std::string& resultFolder) {
    trace(kSource, __LINE__, "N:receiveFile...");
    if (!connected()) {
        feedback_.message(kMsgNoConnection);
        return false;
    }
    WindowedRun run;
    run.temporaryFolder = platform::temporaryFolder();
    if (!platform::folderExists(run.temporaryFolder)) {
        feedback_.message(kMsgNoMemory);
        return false;
    }

    RunDisplay display(feedback_);
    feedback_.showConnecting();
    std::uint32_t count = 0;
    const camlink::CamResult result = link_.DcxtpGetTotalFile(handle_, &count);
    const bool counted = camlink::codeOf(result) == 0;
    // Files past the last file number cannot be asked for: the first 65535 are saved, and the
    // run then fails as if the count could not be read, so that no comparing date skips the rest.
    const unsigned total = counted ? std::min<std::uint32_t>(count, kLastFileNumber) : 0;
    trace(kSource, __LINE__, "N:DcxtpGetTotalFile:result = %d:total = %lld", static_cast<int>(result),
          counted ? static_cast<long long>(count) : -1LL);
    if (!counted) {
        feedback_.message(kMsgNoConnection);
        return false;
    }
    if (total == 0) {
        feedback_.message(kMsgNothingToSave);
        return false;
    }
    if (!folderOfSave(settings, environment_.today(), run.saveFolder)) {
        feedback_.message(kMsgFolderFull);
        return false;
    }

    // The camera's files and their parts wait in a folder of the run's own, which a run that is
    // killed leaves for the next one to remove.
    const ScratchFolder work(run.temporaryFolder);
    if (work.empty()) {
        feedback_.message(kMsgNoMemory);
        return false;
    }
    run.temporaryFolder = work.path();
    feedback_.hideConnecting();
    feedback_.showProgress();
    feedback_.updateProgress(0, total);
    TaskPool writers(kPartWriters);
    WindowedFileSaver saver(link_, xif_, handle_, feedback_, settings, environment_.freeBytes, run, writers);
    // Files are received ahead while earlier ones are finished; the progress counts the
    // finished ones. A stop or a cancel drops the files after it unsaved, unlogged and unshown.
    ReceiveAhead<WindowedFileSaver> received(saver, total);
    unsigned finished = 0;
    const auto showFinished = [&] { feedback_.updateProgress(finished, total); };
    while (const std::unique_ptr<WindowedFileSaver::Pending> pending = received.next(showFinished)) {
        if (feedback_.cancelled()) return false;
        if (saver.finish(*pending) == WindowedFileSaver::Outcome::Stop) return false;
        received.finished(*pending);
        finished = pending->fileNumber;
        showFinished();
    }
    feedback_.updateProgress(total, total);
    // Saved means on the disk: before the notice says so, and before a comparing date covers it.
    if (!run.savedFolders.empty()) {
        if (const platform::FileResult synced = environment_.syncToDisk(run.savedFolders); !synced.ok()) {
            trace(kSource, __LINE__, "N:syncfs:errno = %d", synced.error);
            feedback_.message(kMsgFolderAccess, settings.saveFolder);
            return false;
        }
    }
    if (count > total) {
        feedback_.message(kMsgNoConnection);
        return false;
    }
    if (run.savedFolders.empty()) {
        feedback_.message(kMsgAlreadyImported);
        return false;
    }
    resultFolder = run.resultFolder;
    return true;
}

}  // namespace tranzo
