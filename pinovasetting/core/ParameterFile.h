#pragma once
// SYSTEM.PRM, the camera parameter file: a time stamp, then for every Communication List
// entry its header line and the records it names, in the code page of the program's
// language and scrambled.
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "pinovasetting/core/CodePage.h"
#include "pinovasetting/core/Records.h"

namespace pinovasetting {

inline constexpr const char* kParameterFileName = "SYSTEM.PRM";
inline constexpr const char* kCameraParameterPath = "/IROM/SYSTEM/SYSTEM.PRM";

// Every list the editor holds.
struct AllSetups {
    SetupList<CNetworkSetup> network;
    SetupList<CWLanSetup> wlan;
    SetupList<CDialupSetup> dialup;
    SetupList<CFtpSendSetup> ftpSend;
    SetupList<CMailSetup> mail;
    SetupList<CAddressSetup> address;
    SetupList<CQuickSendSetup> quickSend;
};

// The plain text (UTF-8) for the entries of `setups`, stamped with `localTime`.
std::string parameterText(const AllSetups& setups, const std::tm& localTime);

// The file's bytes: the text in the code page, scrambled. Nothing when a character has no
// place in the code page.
std::optional<std::vector<std::uint8_t>> parameterFileBytes(const AllSetups& setups, const CodePage& codePage,
                                                            const std::tm& localTime);

// Writes `bytes` as the file at `path` (mode 0600): into a new file beside it, every write
// checked, synced, then renamed over the old one. On any failure the old file is left as it
// was and no new file remains; answers the errno value, 0 on success.
int writeFileInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Both together, stamped with the current local time: false on any failure.
bool writeParameterFile(const std::string& path, const AllSetups& setups, const CodePage& codePage);

}  // namespace pinovasetting
