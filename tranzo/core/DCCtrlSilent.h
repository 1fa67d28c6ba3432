#pragma once
// The unattended download engine: opens the camera, sets up repeat suppression, receives
// every file the camera offers into the destination under date-and-number names, stores
// the new comparing date and closes the camera. Every step answers a ResultCode; nothing
// is shown. Files moved before a failure stay where they are.
#include <cstdint>
#include <string>

#include "tranzo/core/SilentReport.h"

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "tranzo/core/EngineEnvironment.h"
#include "tranzo/core/RepeatSuppression.h"

namespace tranzo {

class DCCtrlSilent {
public:
    DCCtrlSilent(camlink::ICamLink& link, camlink::IXifLib& xif, EngineEnvironment environment = {});
    ~DCCtrlSilent();
    DCCtrlSilent(const DCCtrlSilent&) = delete;
    DCCtrlSilent& operator=(const DCCtrlSilent&) = delete;

    // Tries the ports of the camera's virtual-port driver in turn (the port tried is stored
    // in `params`); kNoConnection when none opens, kBadArgument for an unknown kind.
    int openPort(camlink::CommPortParams& params);
    void closePort();
    int checkRepeatedBefore(std::uint8_t wantedMode, RepeatCheck& check);
    // Every file the camera offers, into `destination`. On failure `subject` names the folder
    // or file the code is about. A camera with more files than file numbers reach has the
    // ones within reach saved, and the run then ends with kFileCountUnreadable. Each file
    // saved, skipped or left is told to `report`. What was saved is on the disk before the run
    // answers; a failed sync fails the run.
    int receiveFiles(const std::string& destination, std::string& subject, SilentReport& report);
    int checkRepeatedAfter(const RepeatCheck& check);

    bool connected() const { return handle_ != camlink::kNoHandle; }

private:
    camlink::ICamLink& link_;
    camlink::IXifLib& xif_;
    EngineEnvironment environment_;
    camlink::CamHandle handle_ = camlink::kNoHandle;
};

}  // namespace tranzo
