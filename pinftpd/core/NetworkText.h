#pragma once
// Text that came from the network, made safe to show: in the log and the connection list a
// client must not be able to start a line of its own or send terminal controls.
#include <string>
#include <string_view>

namespace pinftpd {

// `text` with every ASCII control character (0x00 to 0x1F and 0x7F) written as "\xHH";
// everything else, bytes of multi-byte characters included, is kept as it is.
std::string escapeControls(std::string_view text);

}  // namespace pinftpd
