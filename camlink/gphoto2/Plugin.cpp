// pinova-gphoto2.so: the libgphoto2 backend, loaded by pluginGphotoBackend().
#include "camlink/gphoto2/GphotoBackend.h"

extern "C" __attribute__((visibility("default"))) const camlink::gphoto2::GphotoBackend* pinova_gphoto2_backend() {
    return camlink::gphoto2::linkedGphotoBackend();
}
