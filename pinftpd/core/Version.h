#pragma once
// The suite's version from the build, which --version shows. The About box and the log's
// START and QUIT lines carry fixed version texts of their own, which log readers match.
#include <string_view>

namespace pinftpd {

std::string_view productVersion();

}  // namespace pinftpd
