#pragma once
// Where a named mutex and an instance's local socket live: files in the user's private
// runtime folder, named after the mutex or the window title. '/' and control characters
// become '_'; a name too long for the file system or for a socket address is replaced
// by a hash of it, so that two long names never meet in one truncated name.
#include <string>
#include <string_view>

namespace platform {

// The lock file of the named mutex `name`; empty when there is no private runtime folder.
std::string mutexLockPath(std::string_view name);

// The socket on which the instance whose main window is titled `title` listens; it always
// fits a local socket address. Empty when there is no private runtime folder or when even
// the hashed name does not fit.
std::string instanceSocketPath(std::string_view title);

}  // namespace platform
