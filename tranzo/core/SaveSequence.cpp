/*
 * Runs one windowed save as a fixed chain: check the folder, open the port, check for repeats,
 * receive, store the new date, close the port. The first failing step decides the outcome.
 */
#include "tranzo/core/SaveSequence.h"

#include "platform/fs/Files.h"

namespace tranzo {

// A bare root is accepted without asking the file system.
bool saveFolderUsable(const std::string& folder) { return folder == "/" || platform::folderExists(folder); }

SaveOutcome runSaveSequence(DcCtrl& engine, const SaveSettings& settings, camlink::CommPortParams& params, bool manual,
                            int retries, SettingsStore& store, RunFeedback& feedback) {
    SaveOutcome outcome;
    if (!saveFolderUsable(settings.saveFolder)) {
        feedback.message(kMsgFolderMissing);
        outcome.kind = SaveOutcome::FolderMissing;
        return outcome;
    }
    if (!engine.openPort(params, manual, retries)) {
        (void)store.setTransferStatus(TransferStatus::Ended);  // a status that did not reach the store only misinforms
        outcome.kind = SaveOutcome::OpenFailed;
        return outcome;
    }
    (void)store.setTransferStatus(TransferStatus::Running);
    // The && chain stops at the first failure, so the comparing date is not advanced after a
    // failed transfer and the files can be offered again. closePort below runs either way.
    const bool saved = engine.checkRepeatedBefore(settings) && engine.receiveFiles(settings, outcome.resultFolder) &&
                       engine.checkRepeatedAfter();
    outcome.kind = saved ? SaveOutcome::Saved : SaveOutcome::Failed;
    // receiveFiles may have filled in a folder before a later step failed.
    if (!saved) outcome.resultFolder.clear();
    engine.closePort();
    (void)store.setTransferStatus(TransferStatus::Ended);  // a status that did not reach the store only misinforms
    return outcome;
}

}  // namespace tranzo
