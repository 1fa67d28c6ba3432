#pragma once
// Plugins in the program folder, which keep a library and what it loads out of a program until
// one of its calls is needed.
#include <dlfcn.h>

#include <string>
#include <string_view>

#include "platform/fs/Paths.h"

namespace camlink {

// The entry point `entry` of the plugin `fileName` in the program folder, which stays loaded
// for the rest of the process; nullptr with `why` set when it cannot be had (`offered` names
// what the entry point gives, for that text).
inline void* programPluginEntry(std::string_view fileName, const char* entry, std::string_view offered, std::string& why) {
    const std::string path = platform::programFolder() + "/" + std::string(fileName);
    void* plugin = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        why = ::dlerror();
        return nullptr;
    }
    void* found = ::dlsym(plugin, entry);
    if (!found) why = path + " has no " + std::string(offered);
    return found;
}

}  // namespace camlink
