/*
 * Sends one local file to the camera over a link that send opens if needed and closes again before
 * it returns. Opening tries the discovered ports in turn and then one last fixed port number, and
 * the first that answers Ok is kept. The handle doubles as the state: while it is kNoHandle there
 * is nothing to close, so close can be called repeatedly, also by the destructor.
 */
#include "pinovasetting/core/CameraTransfer.h"

#include "camlink/PortDiscovery.h"
#include "pinovasetting/core/Messages.h"
#include "platform/fs/FdIo.h"
#include "platform/fs/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace pinovasetting {

using namespace camlink;

PortDiscovery systemPortDiscovery() {
    return {[](std::vector<std::string>& ids) { return camlink::refillIdList(ids); },
            [](const std::vector<std::string>& ids, std::size_t index, CommPortParams& params) {
                return camlink::comPortOfEntry(ids, index, params);
            }};
}

unsigned sendCodeMessage(std::uint16_t c) {
    switch (c) {
    case code::Ok:
    case code::OpenShared: return 0;
    case code::InternalMemoryFull: return msg::InternalMemoryFull;
    case code::CardWriteProtected: return msg::CardWriteProtected;
    default: return msg::UnexpectedError;
    }
}

CCameraTransfer::CCameraTransfer(ICamLink& link, PortDiscovery ports, ConnectingNotice* notice)
    : link_(link), ports_(std::move(ports)), notice_(notice) {}

CCameraTransfer::~CCameraTransfer() { close(); }

bool CCameraTransfer::tryPort(std::uint16_t port) {
    params_.port = port;
    std::optional<std::uint32_t> kind = openKindWord(params_.kind);
    // Needs a kind that openKindWord knows; open checks this before its first try. The call gets
    // the address of this local copy, so each try starts from the original word.
    std::uint32_t kindWord = *kind, reserved1 = 0, reserved2 = 0;
    CamResult result = link_.DcxtpOpenCommPort(&handle_, &params_.port, params_.fixed, &kindWord, &reserved1, &reserved2);
    if (codeOf(result) == code::Ok) return true;
    // Only 0 opens here; a link left open by any other answer is closed again.
    if (handle_ != kNoHandle) link_.DcxtpCloseCommPort(handle_);
    handle_ = kNoHandle;
    return false;
}

bool CCameraTransfer::open() {
    if (handle_ != kNoHandle) return true;
    // Checked before the notice begins, so this early return cannot leave a begin without its end.
    if (!openKindWord(params_.kind)) return false;
    if (notice_) notice_->begin();
    portIds_.clear();
    bool real = ports_.refillIdList(portIds_);
    // Without a real list, one entry makes the loop run once, trying port 1.
    if (!real) portIds_.assign(1, "dummy");
    bool opened = false;
    for (std::size_t i = 0; i < portIds_.size() && !opened; ++i) {
        if (real) {
            if (!ports_.comPortOfEntry(portIds_, i, params_)) continue;
            opened = tryPort(params_.port);
        } else {
            opened = tryPort(1);
        }
    }
    if (!opened) opened = tryPort(65535);
    portIds_.clear();
    if (notice_) notice_->end();
    return opened;
}

void CCameraTransfer::close() {
    if (handle_ == kNoHandle) return;
    link_.DcxtpCloseCommPort(handle_);
    handle_ = kNoHandle;
}

unsigned CCameraTransfer::send(const std::string& cameraPath, const std::string& localPath) {
    link_.StartUp();
    if (!open()) return msg::NoCamera;
    platform::UniqueFd fd(::open(localPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // Only a regular file is taken, as its st_size gives the room to allocate.
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        close();
        return msg::CannotCreateTransferFile;
    }
    // The size is what was actually read.
    MemPtr block(memAllocFilled(static_cast<std::size_t>(info.st_size), [&](std::span<std::uint8_t> room) {
        platform::ReadResult got = platform::readAll(fd.get(), room);
        return got.ok() ? std::optional<std::size_t>(got.bytes) : std::nullopt;
    }));
    (void)fd.close();
    // A missing block is a failure only if the file had bytes; an empty file goes on to SendFile.
    if (!block && info.st_size > 0) {
        close();
        return msg::CannotCreateTransferFile;
    }
    // The descriptor holds bare pointers, and name needs writable characters, so this copy and the
    // block must live until SendFile returns.
    std::string path = cameraPath;
    DscFileDesc desc{};
    desc.name = path.data();
    desc.data = block.get();
    desc.size = static_cast<std::uint32_t>(memSize(block.get()));
    desc.makeFile = 1;
    CamResult result = link_.SendFile(handle_, &desc, 0, 0);
    close();
    return sendCodeMessage(codeOf(result));
}

}  // namespace pinovasetting
