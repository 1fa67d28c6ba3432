#pragma once
// The camera link on libgphoto2: PTP and MTP cameras and phones over USB, and libgphoto2's
// directory driver. Files, names, kinds, repeat suppression and codes are those of the card
// folder (camlink/README.md); what differs is where the ids and dates come from.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "camlink/CamLink.h"

namespace camlink::gphoto2 {

struct GphotoOptions {
    // The libgphoto2 port every open uses ("usb:", "usb:001,007", "disk:/path"); without it
    // the port VEXLO_CAMERA names as "gphoto2:PORT", else the first USB camera found.
    std::optional<std::string> port;
};

class GphotoCamLink final : public ICamLink {
public:
    explicit GphotoCamLink(GphotoOptions options = {});
    ~GphotoCamLink() override;

    // The port an open without options would use: "" for the first USB camera found.
    std::string wantedPort() const;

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
    // A camera on USB has no LAN set-up: these succeed and keep nothing.
    CamResult SetLanParameters(const LanParameters& parameters) override;
    CamResult ResetLan(std::uint32_t reserved1, std::uint32_t reserved2, std::uint32_t reserved3) override;
    CamResult SetCameraAddress(const char* address, std::uint32_t reserved1, std::uint32_t reserved2) override;
    CamResult ShutDownLan() override;
    CamResult SendFile(CamHandle handle, DscFileDesc* desc, std::uint32_t reserved1, std::uint32_t reserved2) override;

private:
    struct Connection;
    // The connection of a handle whose camera is still there, or null with the code to answer.
    Connection* connection(CamHandle handle, CamResult& failure);
    // The same for a call about one file, which does not look for the camera first.
    Connection* fileCall(CamHandle handle, std::uint16_t fileNumber, CamResult& failure);

    GphotoOptions options_;
    std::map<std::uintptr_t, std::unique_ptr<Connection>> connections_;
    std::uintptr_t nextHandle_ = 1;
};

}  // namespace camlink::gphoto2
