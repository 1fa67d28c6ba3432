/*
 * Tries one port after another until the camera link opens, and closes it again. The list of ports
 * comes from the virtual-port driver; each attempt reads the port number just placed in `params`.
 * The caller owns the resulting handle and gives it back through closeCameraPort().
 */
#include "tranzo/core/CameraPort.h"

#include <string>
#include <vector>

#include "camlink/PortDiscovery.h"
#include "tranzo/core/Trace.h"

namespace tranzo {
namespace {

bool opened(camlink::CamResult result) {
    return camlink::codeOf(result) == camlink::code::Ok || camlink::codeOf(result) == camlink::code::OpenShared;
}

}  // namespace

PortOpening openCameraPort(camlink::ICamLink& link, camlink::CommPortParams& params, EngineLog log,
                           camlink::CamHandle& handle) {
    PortOpening outcome;
    const std::optional<std::uint32_t> kindWord = camlink::openKindWord(params.kind);
    if (!kindWord) {
        outcome.unknownKind = true;
        return outcome;
    }
    const auto attempt = [&]() {
        // The link gets the addresses of these words, so each attempt starts with fresh ones.
        std::uint32_t kind = *kindWord;
        std::uint32_t reserved1 = 0;
        std::uint32_t reserved2 = 0;
        camlink::CamHandle slot = camlink::kNoHandle;
        const camlink::CamResult result =
            link.DcxtpOpenCommPort(&slot, &params.port, params.fixed, &kind, &reserved1, &reserved2);
        trace(log.source, __LINE__, "%s:DcxtpOpenCommPort:result = %d:port = %d", log.tag, static_cast<int>(result),
              params.port);
        // `handle` changes only on success; after a failure it keeps the caller's value.
        if (opened(result)) handle = slot;
        return opened(result);
    };

    std::vector<std::string> ids;
    if (!camlink::refillIdList(ids)) {
        // Without the driver the camera can only be on the first port.
        params.port = 1;
        outcome.triedEntry = true;
        outcome.opened = attempt();
        return outcome;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Entries that yield no port are skipped and do not count as tried.
        if (!camlink::comPortOfEntry(ids, i, params)) continue;
        outcome.triedEntry = true;
        if ((outcome.opened = attempt())) return outcome;
    }
    if (outcome.triedEntry) return outcome;
    params.port = 0;
    outcome.opened = attempt();
    return outcome;
}

void closeCameraPort(camlink::ICamLink& link, EngineLog log, camlink::CamHandle& handle) {
    // A second close does nothing.
    if (handle == camlink::kNoHandle) return;
    trace(log.source, __LINE__, "%s:closeCommPort...", log.tag);
    const camlink::CamResult result = link.DcxtpCloseCommPort(handle);
    trace(log.source, __LINE__, "%s:DcxtpCloseCommPort:result = %d", log.tag, static_cast<int>(result));
    // The handle is forgotten even when closing failed, so it is never closed twice.
    handle = camlink::kNoHandle;
}

}  // namespace tranzo
