#include "pinovasetting/core/Output.h"

#include "pinovasetting/core/MessageText.h"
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

std::optional<UnwritableText> findUnwritableText(const AllSetups& setups, const CodePage& codePage) {
    constexpr std::string_view kEntryLine = "//**01 ";
    const std::string text = parameterText(setups, std::tm{});
    std::string_view rest = text;
    std::string entry;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        if (line.starts_with(kEntryLine)) {
            entry = line.substr(kEntryLine.size());
            if (!codePage.canHold(entry)) return UnwritableText{entry, ""};
        } else if (!codePage.canHold(line)) {
            return UnwritableText{entry, std::string(line.substr(0, line.find('=')))};
        }
    }
    return std::nullopt;
}

std::string unwritableMessage(const UnwritableText& unwritable, const std::function<std::string(unsigned)>& text) {
    const std::string field = unwritable.field.empty() ? text(msg::EntryNameField) : unwritable.field;
    return formatText(text(msg::UnwritableText), {unwritable.entry, field, text(msg::LanguageName)});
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
