#include "tranzo/core/SaveSequence.h"

#include "platform/fs/Files.h"

namespace tranzo {

bool saveFolderUsable(const std::string& folder) { return folder == "/" || platform::folderExists(folder); }

SaveOutcome runSaveSequence(DcCtrl& engine, SaveSettings& settings, camlink::CommPortParams& params, bool manual,
                            int retries, SettingsStore& store, RunFeedback& feedback) {
    SaveOutcome outcome;
    if (!saveFolderUsable(settings.saveFolder)) {
        feedback.message(kMsgFolderMissing);
        outcome.kind = SaveOutcome::FolderMissing;
        return outcome;
    }
    if (!engine.openPort(params, manual, retries)) {
        store.setTransferStatus(TransferStatus::Ended);
        outcome.kind = SaveOutcome::OpenFailed;
        return outcome;
    }
    store.setTransferStatus(TransferStatus::Running);
    const bool saved = engine.checkRepeatedBefore(settings) && engine.receiveFiles(settings, outcome.resultFolder) &&
                       engine.checkRepeatedAfter(settings);
    outcome.kind = saved ? SaveOutcome::Saved : SaveOutcome::Failed;
    if (!saved) outcome.resultFolder.clear();
    engine.closePort();
    store.setTransferStatus(TransferStatus::Ended);
    return outcome;
}

}  // namespace tranzo
