/*
 * Puts two camera links behind one: a card folder link built with the object, and a libgphoto2
 * link made at the first open that needs it. An open picks one of them, and the handle given to
 * the caller is a number of this class, kept in a table beside the link and that link's own
 * handle. Calls with a handle look the number up and go on to that link, so they need an open
 * before them, and a close ends the number. The LAN calls carry no handle and go to the card link.
 */
#include "camlink/gphoto2/SystemCamLink.h"

#include "camlink/CameraFolder.h"
#include "camlink/CameraPresence.h"

namespace camlink::gphoto2 {

// The sources are copied before card is moved from: members are set up in the order the class
// declares them, so sources_ must stay declared ahead of card_.
SystemCamLink::SystemCamLink(CardOptions card, GphotoOptions gphoto, GphotoBackendSource backend)
    : sources_(card.sources), card_(std::move(card)), gphotoOptions_(std::move(gphoto)), backend_(backend) {}

ICamLink* SystemCamLink::gphotoLink() {
    if (gphoto_) return gphoto_.get();
    // A missing backend is not remembered here, so the next open that needs it asks again.
    const GphotoBackend* backend = backend_();
    if (!backend) return nullptr;
    gphoto_ = backend->makeLink(gphotoOptions_);
    // Started here, once, as StartUp() reaches the card link only.
    gphoto_->StartUp();
    return gphoto_.get();
}

template <typename Call>
CamResult SystemCamLink::forward(CamHandle handle, Call call) {
    auto found = routes_.find(static_cast<std::uintptr_t>(handle));
    // A handle that was closed or never given out answers as a lost link does.
    if (found == routes_.end()) return code::LinkLost;
    return call(*found->second.link, found->second.handle);
}

CamResult SystemCamLink::StartUp() { return card_.StartUp(); }

CamResult SystemCamLink::DcxtpOpenCommPort(CamHandle* handleSlot, std::uint16_t* port, std::uint16_t* fixedWords,
                                           std::uint32_t* kindWord, std::uint32_t* reserved1,
                                           std::uint32_t* reserved2) {
    if (!handleSlot) return code::BadArgument;
    *handleSlot = kNoHandle;
    // Checked after the slot is set, so a refused open leaves no stale handle, and before the port
    // is read below.
    if (!port || !fixedWords || !kindWord || !reserved1 || !reserved2) return code::BadArgument;
    // A port named for libgphoto2 wins even when this port number has a card folder; the name is
    // asked for at each open.
    const bool cardFolder = !namedGphotoPort() && cameraFolderForPort(*port, card_.cameraAddress(), sources_);
    ICamLink* link = cardFolder ? &card_ : gphotoLink();
    if (!link) return code::NoCamera;
    CamHandle inner = kNoHandle;
    CamResult result = link->DcxtpOpenCommPort(&inner, port, fixedWords, kindWord, reserved1, reserved2);
    // The handle decides, not the code: a shared open reports code::OpenShared and still gives a
    // handle that needs a route.
    if (inner == kNoHandle) return result;
    // Handles of two links could be equal, so callers get a count of this class's own instead.
    std::uintptr_t handle = nextHandle_++;
    routes_[handle] = {link, inner};
    *handleSlot = CamHandle{handle};
    return result;
}

CamResult SystemCamLink::DcxtpCloseCommPort(CamHandle handle) {
    CamResult result = forward(handle, [](ICamLink& l, CamHandle h) { return l.DcxtpCloseCommPort(h); });
    // The route goes even when the link's close fails; closing the same handle again answers
    // code::LinkLost.
    routes_.erase(static_cast<std::uintptr_t>(handle));
    return result;
}

CamResult SystemCamLink::DcxtpGetTotalFile(CamHandle handle, std::uint32_t* count) {
    return forward(handle, [&](ICamLink& l, CamHandle h) { return l.DcxtpGetTotalFile(h, count); });
}

CamResult SystemCamLink::DcxtpGetFileName(CamHandle handle, std::uint16_t fileNumber, char* name) {
    return forward(handle, [&](ICamLink& l, CamHandle h) { return l.DcxtpGetFileName(h, fileNumber, name); });
}

CamResult SystemCamLink::DcxtpGetFileSize(CamHandle handle, std::uint16_t fileNumber, std::uint64_t* size) {
    return forward(handle, [&](ICamLink& l, CamHandle h) { return l.DcxtpGetFileSize(h, fileNumber, size); });
}

CamResult SystemCamLink::DcxtpGetFileDate(CamHandle handle, std::uint16_t fileNumber, CalendarTime* date) {
    return forward(handle, [&](ICamLink& l, CamHandle h) { return l.DcxtpGetFileDate(h, fileNumber, date); });
}

CamResult SystemCamLink::DcxtpReceiveDscFile(CamHandle handle, DscFileDesc* desc, std::uint32_t reserved1,
                                             std::uint32_t reserved2, const char* tempFolder) {
    return forward(handle, [&](ICamLink& l, CamHandle h) {
        return l.DcxtpReceiveDscFile(h, desc, reserved1, reserved2, tempFolder);
    });
}

CamResult SystemCamLink::DcxtpGetOverlapTransferMode(CamHandle handle, std::uint8_t* mode) {
    return forward(handle, [&](ICamLink& l, CamHandle h) { return l.DcxtpGetOverlapTransferMode(h, mode); });
}

CamResult SystemCamLink::DcxtpSetOverlapTransferMode(CamHandle handle, std::uint8_t mode) {
    return forward(handle, [&](ICamLink& l, CamHandle h) { return l.DcxtpSetOverlapTransferMode(h, mode); });
}

CamResult SystemCamLink::DcxtpGetCameraID(CamHandle handle, char* id) {
    return forward(handle, [&](ICamLink& l, CamHandle h) { return l.DcxtpGetCameraID(h, id); });
}

CamResult SystemCamLink::DcxtpGetCardID(CamHandle handle, char* id) {
    return forward(handle, [&](ICamLink& l, CamHandle h) { return l.DcxtpGetCardID(h, id); });
}

CamResult SystemCamLink::DcxtpGetComparingDate(CamHandle handle, ComparingDate* date) {
    return forward(handle, [&](ICamLink& l, CamHandle h) { return l.DcxtpGetComparingDate(h, date); });
}

CamResult SystemCamLink::DcxtpSetComparingDate(CamHandle handle, const ComparingDate* date) {
    return forward(handle, [&](ICamLink& l, CamHandle h) { return l.DcxtpSetComparingDate(h, date); });
}

// The LAN set-up is the card link's: its address picks a folder.
CamResult SystemCamLink::SetLanParameters(const LanParameters& parameters) { return card_.SetLanParameters(parameters); }

CamResult SystemCamLink::ResetLan(std::uint32_t reserved1, std::uint32_t reserved2, std::uint32_t reserved3) {
    return card_.ResetLan(reserved1, reserved2, reserved3);
}

CamResult SystemCamLink::SetCameraAddress(const char* address, std::uint32_t reserved1, std::uint32_t reserved2) {
    return card_.SetCameraAddress(address, reserved1, reserved2);
}

CamResult SystemCamLink::ShutDownLan() { return card_.ShutDownLan(); }

CamResult SystemCamLink::SendFile(CamHandle handle, DscFileDesc* desc, std::uint32_t reserved1, std::uint32_t reserved2) {
    return forward(handle, [&](ICamLink& l, CamHandle h) { return l.SendFile(h, desc, reserved1, reserved2); });
}

int systemCameraPresent(const SystemSources& sources, GphotoBackendSource backend) {
    const std::optional<std::string> port = namedGphotoPort();
    // The same order as an open: a named port skips the card check, and the backend is asked for
    // only when a port is named or the card check finds nothing.
    if (!port && cameraPresent(sources) == kCameraPresent) return kCameraPresent;
    const GphotoBackend* gphoto = backend();
    // An empty port stands for no named camera; without a backend the answer is absent.
    return gphoto && gphoto->cameraPresent(port.value_or("")) ? kCameraPresent : kCameraAbsent;
}

}  // namespace camlink::gphoto2
