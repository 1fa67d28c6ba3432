/*
 * Saves the parameter file to a folder or sends it to the camera, and answers with message numbers
 * instead of showing anything. Both ways build the file with writeParameterFile(); the transfer
 * goes through a temporary file that CCameraTransfer then reads by path.
 */
#include "pinovasetting/core/Output.h"

#include "pinovasetting/core/Messages.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempFile.h"

namespace pinovasetting {

std::string parameterPathIn(const std::string& folder) {
    // The folder "/" becomes empty here and gives "/SYSTEM.PRM", without a double slash.
    std::string path = folder;
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path + "/" + kParameterFileName;
}

unsigned saveParameterFile(const std::string& path, const AllSetups& setups, const CodePage& codePage) {
    return writeParameterFile(path, setups, codePage) ? msg::SavedIn : msg::FileCreationFailed;
}

std::vector<unsigned> transferToCamera(const AllSetups& setups, const CodePage& codePage, camlink::ICamLink& link,
                                       PortDiscovery ports, ConnectingNotice* notice) {
    platform::TempFileResult temp = platform::uniqueTempFile(platform::temporaryFolder(), "~VSYSPRM", 0600);
    if (!temp.ok()) return {msg::FileCreationFailed, msg::TransferFailed};
    std::vector<unsigned> messages;
    if (!writeParameterFile(temp.path, setups, codePage)) {
        messages = {msg::FileCreationFailed, msg::TransferFailed};
    } else {
        // The transfer object's scope ends before the temporary file is deleted below.
        CCameraTransfer transfer(link, std::move(ports), notice);
        unsigned failure = transfer.send(kCameraParameterPath, temp.path);
        // send() answers 0 for success, so any other value is itself the first message.
        messages = failure ? std::vector<unsigned>{failure, msg::TransferFailed} : std::vector<unsigned>{msg::Transferred};
    }
    (void)platform::deleteFile(temp.path);
    return messages;
}

}  // namespace pinovasetting
