/*
 * Looks up each text by number in the program's resources.
 */
#include "pinftpd/ServerTexts.h"

#include "platform/resources/Resources.h"

namespace pinftpd {

std::string_view serverText(unsigned id) { return platform::Resources::forProgram().string(id); }

}  // namespace pinftpd
