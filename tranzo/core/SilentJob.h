#pragma once
// One unattended download into a given folder: the whole of "tranzo -s -d FOLDER".
#include <string>
#include <string_view>

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "tranzo/core/DCCtrlSilent.h"
#include "tranzo/core/Settings.h"

namespace tranzo {

class SilentJob {
public:
    SilentJob(camlink::ICamLink& link, camlink::IXifLib& xif);

    // kSuccess when `path` is a folder or could be made one, kBadArgument for an empty
    // path, kWriteProtected when the folder cannot be created.
    int setDestination(std::string_view path);
    // Downloads what is new (everything with `duplicate`) and answers the result code.
    int run(camlink::CommPortParams& params, bool duplicate);

    // The settings record of a silent run: straight into the destination, repeat
    // suppression unless `duplicate`.
    static SaveSettings silentSettings(const std::string& destination, bool duplicate);

private:
    DCCtrlSilent engine_;
    std::string destination_;
};

}  // namespace tranzo
