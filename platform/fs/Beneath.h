#pragma once
// Opening a folder below another one so that nothing leads out of it: neither "..", nor a
// path that starts at "/", nor a symbolic link inside it. For paths that come from outside.
#include <string_view>

#include "platform/fs/UniqueFd.h"

namespace platform {

struct [[nodiscard]] BeneathResult {
    UniqueFd fd;     // an O_PATH descriptor of the folder
    int error = 0;   // errno value of the failure (EXDEV or ELOOP when the path would leave)
    bool ok() const { return fd.valid(); }
};

// Opens the folder `relative` below the folder open as `baseFd`. Empty and "." parts and
// leading slashes are ignored, so "/DCIM//100" is DCIM/100 below the base. Symbolic links
// are resolved by the kernel only while they stay below the base (openat2 RESOLVE_BENEATH);
// where the kernel lacks that, no symbolic link is followed at all.
BeneathResult openFolderBeneath(int baseFd, std::string_view relative);
// The fallback on its own: one part at a time, following no symbolic link.
BeneathResult openFolderBeneathByWalk(int baseFd, std::string_view relative);

}  // namespace platform
