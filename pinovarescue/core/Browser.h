#pragma once
#include <string>

namespace pinovarescue {

// Opens `address` with the desktop's handler (xdg-open). False when the handler cannot be
// started or answers a failure within a few seconds; a handler still running then has
// handed the address on.
bool openInBrowser(const std::string& address);

}  // namespace pinovarescue
