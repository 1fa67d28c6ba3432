/*
 * Hands out the address of one static table whose two functions make a libgphoto2 link and tell
 * whether a camera is present.
 */
#include "camlink/gphoto2/GphotoBackend.h"
#include "camlink/gphoto2/GphotoCamera.h"

namespace camlink::gphoto2 {

const GphotoBackend* linkedGphotoBackend() {
    static const GphotoBackend backend{
        [](GphotoOptions options) -> std::unique_ptr<ICamLink> {
            return std::make_unique<GphotoCamLink>(std::move(options));
        },
        [](const std::string& port) { return GphotoCamera::present(port); },
    };
    return &backend;
}

}  // namespace camlink::gphoto2
