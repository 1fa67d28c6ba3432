/*
 * Maps a hive to its root key name and to its file path, which an environment variable can
 * override.
 */
#include <cstdlib>

#include "platform/fs/Paths.h"
#include "platform/registry/Registry.h"

namespace platform {

std::string_view hiveName(Hive hive) {
    return hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

std::string hiveFile(Hive hive) {
    const bool user = hive == Hive::CurrentUser;
    const char* chosen = std::getenv(user ? "VEXLO_USER_REGISTRY" : "VEXLO_MACHINE_REGISTRY");
    // A variable set to an empty string counts as unset.
    if (chosen && *chosen) return chosen;
    return user ? configHome() + "/vexlo/user.reg" : "/etc/vexlo/machine.reg";
}

}  // namespace platform
