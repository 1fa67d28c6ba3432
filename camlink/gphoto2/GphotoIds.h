#pragma once
// The camera id and card id of a camera that libgphoto2 serves, from what it tells of the
// camera and its storage.
#include <string>
#include <string_view>

namespace camlink::gphoto2 {

// The model with the end of the serial number (up to 8 characters) beside it, the model cut so
// that both fit 17 bytes; the model alone without a serial number. Blanks around either are
// left out.
std::string cameraIdOf(std::string_view model, std::string_view serial);

// The storage's label, else the name of its folder on the camera ("store_00010001"), else
// `fallback`; at most 17 bytes.
std::string cardIdOf(std::string_view label, std::string_view storageFolder, std::string_view fallback);

}  // namespace camlink::gphoto2
