#include "tranzo/core/DCCtrlSilent.h"

#include <algorithm>
#include <limits>

#include "camlink/PortDiscovery.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "tranzo/core/FileNumbers.h"
#include "tranzo/core/RepeatSuppression.h"
#include "tranzo/core/ResultCodes.h"
#include "tranzo/core/SilentFileSaver.h"
#include "tranzo/core/Trace.h"

namespace tranzo {
namespace {

using camlink::codeOf;
constexpr const char* kSource = "DCCtrlSilent";
// File numbers are 16 bits wide and start at 1.
constexpr std::uint32_t kLastFileNumber = std::numeric_limits<std::uint16_t>::max();

bool opened(camlink::CamResult result) {
    return codeOf(result) == camlink::code::Ok || codeOf(result) == camlink::code::OpenShared;
}

}  // namespace

DCCtrlSilent::DCCtrlSilent(camlink::ICamLink& link, camlink::IXifLib& xif) : link_(link), xif_(xif) {}

DCCtrlSilent::~DCCtrlSilent() { closePort(); }

int DCCtrlSilent::openPort(camlink::CommPortParams& params) {
    trace(kSource, __LINE__, "S:openCommPort...");
    if (connected()) return kSuccess;
    const std::optional<std::uint32_t> kindWord = camlink::openKindWord(params.kind);
    if (!kindWord) return kBadArgument;

    const auto attempt = [&]() {
        std::uint32_t kind = *kindWord;
        std::uint32_t reserved1 = 0;
        std::uint32_t reserved2 = 0;
        camlink::CamHandle handle = camlink::kNoHandle;
        const camlink::CamResult result =
            link_.DcxtpOpenCommPort(&handle, &params.port, params.fixed, &kind, &reserved1, &reserved2);
        trace(kSource, __LINE__, "S:DcxtpOpenCommPort:result = %d:port = %d", static_cast<int>(result), params.port);
        if (opened(result)) handle_ = handle;
        return opened(result);
    };

    std::vector<std::string> ids;
    const bool driverInstalled = camlink::refillIdList(ids);
    bool tried = false;
    if (!driverInstalled) {
        // Without the driver the camera can only be on the first port.
        params.port = 1;
        tried = true;
        if (attempt()) return kSuccess;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!camlink::comPortOfEntry(ids, i, params)) continue;
        tried = true;
        if (attempt()) return kSuccess;
    }
    if (tried) return kNoConnection;
    params.port = 0;
    return attempt() ? kSuccess : kNoConnection;
}

void DCCtrlSilent::closePort() {
    if (!connected()) return;
    trace(kSource, __LINE__, "S:closeCommPort...");
    const camlink::CamResult result = link_.DcxtpCloseCommPort(handle_);
    trace(kSource, __LINE__, "S:DcxtpCloseCommPort:result = %d", static_cast<int>(result));
    handle_ = camlink::kNoHandle;
}

int DCCtrlSilent::checkRepeatedBefore(std::uint8_t wantedMode, RepeatCheck& check) {
    return tranzo::checkRepeatedBefore(Mode::Silent, link_, handle_, wantedMode, check);
}

int DCCtrlSilent::checkRepeatedAfter(const RepeatCheck& check) {
    return tranzo::checkRepeatedAfter(Mode::Silent, link_, handle_, check);
}

int DCCtrlSilent::receiveFiles(const std::string& destination, std::string& subject) {
    trace(kSource, __LINE__, "S:receiveFile...");
    if (!connected()) return kNotConnected;
    const std::string temporary = platform::temporaryFolder();
    if (!platform::folderExists(temporary)) {
        subject = temporary;
        return kNoResources;
    }

    std::uint32_t count = 0;
    const camlink::CamResult result = link_.DcxtpGetTotalFile(handle_, &count);
    // Files past the last file number cannot be asked for.
    const unsigned total = std::min<std::uint32_t>(count, kLastFileNumber);
    trace(kSource, __LINE__, "S:DcxtpGetTotalFile:result = %d:total = %u", static_cast<int>(result), count);
    if (codeOf(result) != 0) return kFileCountUnreadable;

    SilentFileSaver saver(link_, xif_, handle_, temporary, destination);
    for (unsigned i = 1; i <= total; ++i) {
        if (const int saved = saver.save(static_cast<std::uint16_t>(i), subject); saved != kSuccess) return saved;
    }
    if (count > total) {
        subject = std::to_string(count - total) + " of the camera's " + std::to_string(count) + " files";
        return kFileCountUnreadable;
    }
    return kSuccess;
}

}  // namespace tranzo
