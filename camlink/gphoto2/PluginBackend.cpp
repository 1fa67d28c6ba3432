#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "camlink/gphoto2/GphotoBackend.h"
#include "platform/fs/Paths.h"

namespace camlink::gphoto2 {
namespace {

const GphotoBackend* load() {
    const std::string path = platform::programFolder() + "/pinova-gphoto2.so";
    // Never unloaded: libgphoto2 keeps its drivers loaded until the process ends.
    void* plugin = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::fprintf(stderr, "camera link: USB cameras are not available (%s)\n", ::dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<const GphotoBackend* (*)()>(::dlsym(plugin, "pinova_gphoto2_backend"));
    if (!entry) {
        std::fprintf(stderr, "camera link: USB cameras are not available (%s has no backend)\n", path.c_str());
        return nullptr;
    }
    return entry();
}

}  // namespace

const GphotoBackend* pluginGphotoBackend() {
    static const GphotoBackend* const backend = load();
    return backend;
}

}  // namespace camlink::gphoto2
