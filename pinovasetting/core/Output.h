#pragma once
// The two ways the Communication List leaves the editor, without their questions: SYSTEM.PRM
// into a folder, and SYSTEM.PRM sent to the camera. The windows and the command line ask
// their questions first and then show or print the messages these answer, in order.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pinovasetting/core/CameraTransfer.h"
#include "pinovasetting/core/ParameterFile.h"

namespace pinovasetting {

// The parameter file's path in `folder`: trailing slashes dropped, then "/SYSTEM.PRM".
std::string parameterPathIn(const std::string& folder);

// A text of the file that the code page cannot hold: the Communication List entry it belongs
// to and the field (the line's key; empty for the entry's own name).
struct UnwritableText {
    std::string entry;
    std::string field;
};
std::optional<UnwritableText> findUnwritableText(const AllSetups& setups, const CodePage& codePage);
// What tells the user about it, from the program's texts (`text` gives one by number).
std::string unwritableMessage(const UnwritableText& unwritable, const std::function<std::string(unsigned)>& text);

// Writes SYSTEM.PRM at `path`: 65 on success, 64 on failure.
unsigned saveParameterFile(const std::string& path, const AllSetups& setups, const CodePage& codePage);

// Writes the file into a new private file in the temporary folder, sends it and removes it:
// {92} on success; else the failure's messages ending with 87 ({64, 87} when the file could
// not be written, which is then never sent).
std::vector<unsigned> transferToCamera(const AllSetups& setups, const CodePage& codePage, camlink::ICamLink& link,
                                       PortDiscovery ports = systemPortDiscovery(), ConnectingNotice* notice = nullptr);

}  // namespace pinovasetting
