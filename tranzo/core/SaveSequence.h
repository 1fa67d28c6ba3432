#pragma once
// One save of the windowed mode from start to end: the destination check, the camera's
// connection, repeat suppression, the transfer and the published transfer state. Messages
// have been shown and the camera is closed when it returns; what follows a save (the linked
// application, the notice) is the window's.
#include <string>

#include "tranzo/core/DcCtrl.h"
#include "tranzo/core/Settings.h"

namespace tranzo {

inline constexpr MessageId kMsgFolderMissing = static_cast<MessageId>(4010);

struct SaveOutcome {
    enum Kind { FolderMissing, OpenFailed, Failed, Saved } kind = Failed;
    std::string resultFolder;  // Saved: the folder to show
};

// "SaveFolder" as a folder, or a bare root.
bool saveFolderUsable(const std::string& folder);

SaveOutcome runSaveSequence(DcCtrl& engine, const SaveSettings& settings, camlink::CommPortParams& params, bool manual,
                            int retries, SettingsStore& store, RunFeedback& feedback);

}  // namespace tranzo
