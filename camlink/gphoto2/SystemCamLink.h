#pragma once
// The camera link the programs use: a camera that VEXLO_CAMERA names as "gphoto2:PORT" through
// libgphoto2; else the card folder of the port (camlink/README.md) when there is one; else the
// first USB camera that libgphoto2 recognises. The engines see one link. libgphoto2 comes from
// the backend (GphotoBackend.h), asked for only when a camera is not a card folder.
#include <cstdint>
#include <map>
#include <memory>

#include "camlink/CamLink.h"
#include "camlink/CardCamLink.h"
#include "camlink/gphoto2/GphotoBackend.h"
#include "camlink/gphoto2/GphotoCamLink.h"

namespace camlink::gphoto2 {

class SystemCamLink final : public ICamLink {
public:
    explicit SystemCamLink(CardOptions card = {}, GphotoOptions gphoto = {},
                           GphotoBackendSource backend = pluginGphotoBackend);

    CamResult StartUp() override;
    CamResult DcxtpOpenCommPort(CamHandle* handleSlot, std::uint16_t* port, std::uint16_t* fixedWords,
                                std::uint32_t* kindWord, std::uint32_t* reserved1, std::uint32_t* reserved2) override;
    CamResult DcxtpCloseCommPort(CamHandle handle) override;
    CamResult DcxtpGetTotalFile(CamHandle handle, std::uint32_t* count) override;
    CamResult DcxtpGetFileName(CamHandle handle, std::uint16_t fileNumber, char* name) override;
    CamResult DcxtpGetFileSize(CamHandle handle, std::uint16_t fileNumber, std::uint64_t* size) override;
    CamResult DcxtpGetFileDate(CamHandle handle, std::uint16_t fileNumber, CalendarTime* date) override;
    CamResult DcxtpReceiveDscFile(CamHandle handle, DscFileDesc* desc, std::uint32_t reserved1, std::uint32_t reserved2,
                                  const char* tempFolder) override;
    CamResult DcxtpGetOverlapTransferMode(CamHandle handle, std::uint8_t* mode) override;
    CamResult DcxtpSetOverlapTransferMode(CamHandle handle, std::uint8_t mode) override;
    CamResult DcxtpGetCameraID(CamHandle handle, char* id) override;
    CamResult DcxtpGetCardID(CamHandle handle, char* id) override;
    CamResult DcxtpGetComparingDate(CamHandle handle, ComparingDate* date) override;
    CamResult DcxtpSetComparingDate(CamHandle handle, const ComparingDate* date) override;
    CamResult SetLanParameters(const LanParameters& parameters) override;
    CamResult ResetLan(std::uint32_t reserved1, std::uint32_t reserved2, std::uint32_t reserved3) override;
    CamResult SetCameraAddress(const char* address, std::uint32_t reserved1, std::uint32_t reserved2) override;
    CamResult ShutDownLan() override;
    CamResult SendFile(CamHandle handle, DscFileDesc* desc, std::uint32_t reserved1, std::uint32_t reserved2) override;

private:
    // The link that opened a handle and its handle there.
    struct Route {
        ICamLink* link = nullptr;
        CamHandle handle = kNoHandle;
    };
    template <typename Call>
    CamResult forward(CamHandle handle, Call call);
    // The libgphoto2 link, made on first use; nullptr without a backend.
    ICamLink* gphotoLink();

    SystemSources sources_;
    CardCamLink card_;
    GphotoOptions gphotoOptions_;
    GphotoBackendSource backend_;
    std::unique_ptr<ICamLink> gphoto_;
    std::map<std::uintptr_t, Route> routes_;
    std::uintptr_t nextHandle_ = 1;
};

// 1 (kCameraPresent) when the camera the link would open is there: the card folder or
// USB device of cameraPresent(), a libgphoto2 camera that VEXLO_CAMERA names, or a USB
// camera that libgphoto2 recognises; else 2.
int systemCameraPresent(const SystemSources& sources = {}, GphotoBackendSource backend = pluginGphotoBackend);

}  // namespace camlink::gphoto2
