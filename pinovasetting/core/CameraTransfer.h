#pragma once
// CCameraTransfer: one transfer of a file to the camera: open the link on the camera's port,
// send, close.
#include <functional>
#include <string>
#include <vector>

#include "camlink/CamLink.h"

namespace pinovasetting {

// Where the camera's ports are found: camlink's port discovery, or a test's script.
struct PortDiscovery {
    std::function<bool(std::vector<std::string>& ids)> refillIdList;
    std::function<bool(const std::vector<std::string>& ids, std::size_t index, camlink::CommPortParams& params)>
        comPortOfEntry;
};
PortDiscovery systemPortDiscovery();

// Shown while the open blocks: the connecting window and the wait cursor.
class ConnectingNotice {
public:
    virtual void begin() = 0;
    virtual void end() = 0;

protected:
    ~ConnectingNotice() = default;
};

// The message for a send code: 0 when the camera took the file (codes 0 and 65356), 89 or 90
// for a full or write-protected memory, 91 for every other code.
unsigned sendCodeMessage(std::uint16_t code);

class CCameraTransfer {
public:
    explicit CCameraTransfer(camlink::ICamLink& link, PortDiscovery ports = systemPortDiscovery(),
                             ConnectingNotice* notice = nullptr);
    ~CCameraTransfer();
    CCameraTransfer(const CCameraTransfer&) = delete;
    CCameraTransfer& operator=(const CCameraTransfer&) = delete;

    // Tries every port of the driver's list (port 1 when there is no driver), then port 65535.
    bool open();
    void close();
    // Sends the local file to the camera path. 0 when the camera took it, else the message
    // of the failure (88 no camera, 71 no file, 89, 90, 91 the camera's refusal).
    unsigned send(const std::string& cameraPath, const std::string& localPath);

    const camlink::CommPortParams& params() const { return params_; }

private:
    bool tryPort(std::uint16_t port);

    camlink::ICamLink& link_;
    PortDiscovery ports_;
    ConnectingNotice* notice_;
    camlink::CamHandle handle_ = camlink::kNoHandle;
    camlink::CommPortParams params_{10, 3, {7, 1}};
    std::vector<std::string> portIds_;
};

}  // namespace pinovasetting
