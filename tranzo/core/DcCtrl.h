#pragma once
// The windowed download engine: opens the camera, sets up repeat suppression, receives every
// file the camera offers into dated or per-save folders under numbered names, stores the new
// comparing date and closes the camera. It shows the connecting notice and the progress
// display while it works and every failure as a message, and stops at the first one; files
// moved before a failure or a cancel stay where they are.
#include <cstdint>
#include <functional>
#include <string>

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "tranzo/core/EngineEnvironment.h"
#include "tranzo/core/Naming.h"
#include "tranzo/core/RepeatSuppression.h"
#include "tranzo/core/RunFeedback.h"
#include "tranzo/core/Settings.h"

namespace tranzo {

// Failed opens are reported once the automatic save has retried this often.
inline constexpr int kRetryLimit = 20;

// Whether a failed open is reported: always on a manual save, and on an automatic one once
// it has run out of retries.
bool reportsFailedOpen(bool triedEntry, bool manual, int retries);

class DcCtrl {
public:
    DcCtrl(camlink::ICamLink& link, camlink::IXifLib& xif, RunFeedback& feedback, EngineEnvironment environment = {});
    ~DcCtrl();
    DcCtrl(const DcCtrl&) = delete;
    DcCtrl& operator=(const DcCtrl&) = delete;

    // True when connected; a failure has been reported (reportsFailedOpen) when false.
    bool openPort(camlink::CommPortParams& params, bool manual, int retries);
    void closePort();
    // Sets up repeat suppression for the run; the camera's ids and the date used are kept for
    // the check after it.
    bool checkRepeatedBefore(const SaveSettings& settings);
    // True when at least one file was saved and nothing stopped the run; `resultFolder` is then
    // the folder of the last file saved.
    bool receiveFiles(const SaveSettings& settings, std::string& resultFolder);
    // Stores the camera's new comparing date; only after a run that succeeded.
    bool checkRepeatedAfter();

    bool connected() const { return handle_ != camlink::kNoHandle; }

private:
    camlink::ICamLink& link_;
    camlink::IXifLib& xif_;
    RunFeedback& feedback_;
    EngineEnvironment environment_;
    camlink::CamHandle handle_ = camlink::kNoHandle;
    RepeatCheck repeatCheck_;
};

}  // namespace tranzo
