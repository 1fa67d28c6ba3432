#include <cstdio>
#include <string>

#include "camlink/ProgramPlugin.h"
#include "camlink/gphoto2/GphotoBackend.h"

namespace camlink::gphoto2 {
namespace {

const GphotoBackend* load() {
    // Never unloaded: libgphoto2 keeps its drivers loaded until the process ends.
    std::string why;
    auto entry = reinterpret_cast<const GphotoBackend* (*)()>(
        programPluginEntry("pinova-gphoto2.so", "pinova_gphoto2_backend", "backend", why));
    if (!entry) {
        std::fprintf(stderr, "camera link: USB cameras are not available (%s)\n", why.c_str());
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
