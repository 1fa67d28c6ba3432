#pragma once
// The camera link library's stand-in: the camera's memory is a folder (a camera in
// mass-storage mode, a card in a reader, or a virtual camera folder for demos and tests).
// Which folder a port opens and what the camera offers is described in camlink/README.md.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "camlink/CamLink.h"
#include "camlink/CameraFolder.h"
#include "camlink/CardCatalog.h"

namespace camlink {

struct CardOptions {
    SystemSources sources;
    // A folder that every port opens, in place of the search (for tools that name the folder).
    std::optional<std::string> folder;
    // Told of every entry below DCIM that is not offered (symbolic links, FIFOs, devices).
    SkippedEntry skipped;
};

class CardCamLink final : public ICamLink {
public:
    explicit CardCamLink(CardOptions options = {});
    ~CardCamLink() override;

    const LanParameters& lanParameters() const { return lan_; }
    const std::string& cameraAddress() const { return address_; }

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
    struct Connection;
    // The connection of a handle, whether or not its folder is still there.
    Connection* opened(CamHandle handle);
    // The connection of a handle whose folder is still there, or the code to answer.
    Connection* connection(CamHandle handle, CamResult& failure);
    // Connection, injected code and file number of a per-file operation; null with `failure` set.
    Connection* fileCall(CamHandle handle, std::uint16_t fileNumber, const char* operation, CamResult& failure);
    // A per-file operation that reads the file itself (`run`, given the file's place in the
    // list). A file that can be read shows that its folder is still there, so the folder is
    // looked at only when the operation fails.
    using FileOperation = std::function<CamResult(Connection& c, std::size_t index)>;
    CamResult onFile(Connection& c, std::uint16_t fileNumber, const char* operation, const FileOperation& run);
    // The connection of a whole-camera operation, after its injected code.
    Connection* cameraCall(CamHandle handle, const char* operation, CamResult& failure);

    CardOptions options_;
    std::map<std::uintptr_t, std::unique_ptr<Connection>> connections_;
    std::uintptr_t nextHandle_ = 1;
    LanParameters lan_{};
    std::string address_;
};

}  // namespace camlink
