#pragma once
// libgphoto2 behind two calls, so that a program links it only through the plugin
// pinova-gphoto2.so beside it, loaded the first time a camera has to be found over USB:
// a download from a card folder never loads libgphoto2 and its drivers.
#include <memory>
#include <string>

#include "camlink/CamLink.h"
#include "camlink/gphoto2/GphotoCamLink.h"

namespace camlink::gphoto2 {

struct GphotoBackend {
    std::unique_ptr<ICamLink> (*makeLink)(GphotoOptions options);
    bool (*cameraPresent)(const std::string& port);  // GphotoCamera::present()
};

// Where a link finds the backend; nullptr when there is none.
using GphotoBackendSource = const GphotoBackend* (*)();

// The backend in this build itself (the plugin's content, and tests).
const GphotoBackend* linkedGphotoBackend();

// The plugin in the program folder, loaded on the first call; nullptr, after one line on
// standard error, when it cannot be loaded.
const GphotoBackend* pluginGphotoBackend();

}  // namespace camlink::gphoto2
