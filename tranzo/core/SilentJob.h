#pragma once
// One unattended download into a given folder: the whole of "tranzo -s -d FOLDER".
#include <string>

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "tranzo/core/DCCtrlSilent.h"
#include "tranzo/core/ResultCodes.h"

namespace tranzo {

class SilentJob {
public:
    // `report` hears of every file (tranzo --verbose); by default nothing is told.
    SilentJob(camlink::ICamLink& link, camlink::IXifLib& xif, std::string destination,
              SilentReport report = SilentReport(), EngineEnvironment environment = {});

    // Makes sure the destination is a folder, creating it (one level: a missing mount point
    // is never filled in on the system disk) when it is missing, then downloads what is new
    // (everything with `duplicate`). kWriteProtected when the folder cannot be created or is
    // the root folder.
    Outcome run(camlink::CommPortParams& params, bool duplicate);

private:
    DCCtrlSilent engine_;
    std::string destination_;
    SilentReport report_;
};

}  // namespace tranzo
