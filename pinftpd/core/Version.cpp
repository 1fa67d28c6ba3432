/*
 * Returns the text of the PINOVA_VERSION macro as a view.
 */
#include "pinftpd/core/Version.h"

namespace pinftpd {

std::string_view productVersion() { return PINOVA_VERSION; }

}  // namespace pinftpd
