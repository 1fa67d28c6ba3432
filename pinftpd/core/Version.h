#pragma once
// The product version, the project's version from the build: --version, the About box and
// the server's START and QUIT log lines all show it.
#include <string_view>

namespace pinftpd {

std::string_view productVersion();

}  // namespace pinftpd
