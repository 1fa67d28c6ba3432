#pragma once
// Opening the camera as both engines do: each port of the virtual-port driver's list in turn
// (port 1 alone without the driver), and port 0 when no entry led to an attempt.
#include "camlink/CamLink.h"
#include "tranzo/core/EngineLog.h"

namespace tranzo {

struct PortOpening {
    bool opened = false;
    bool triedEntry = false;  // an entry of the list (or port 1 without the driver) was tried
    bool unknownKind = false; // the connection kind has no kind code; nothing was tried
};

// Fills `handle` on success; the port tried last is left in `params`.
PortOpening openCameraPort(camlink::ICamLink& link, camlink::CommPortParams& params, EngineLog log,
                           camlink::CamHandle& handle);

// Closes an open `handle` with its log lines and sets it to kNoHandle.
void closeCameraPort(camlink::ICamLink& link, EngineLog log, camlink::CamHandle& handle);

}  // namespace tranzo
