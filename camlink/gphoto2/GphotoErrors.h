#pragma once
// The camera link's codes for libgphoto2's results.
#include <cstdint>

namespace camlink::gphoto2 {

// What the failed call was doing: the codes a caller expects differ between them.
enum class GphotoCall {
    Open,  // finding, claiming and starting the camera
    File,  // listing, reading and receiving the camera's files
    Send,  // storing a file on the camera
};

// The link's code for a libgphoto2 result: 0 for success (any result from 0 up); every failed
// open is "no camera on that port"; a failed transfer on the cable (I/O, USB, time-out) is
// "link lost", as a pulled card is; the rest is a file that cannot be read or stored.
std::uint16_t linkCodeOf(int gphotoResult, GphotoCall call);

// True for the results that say the camera is no longer reachable.
bool isLinkLost(int gphotoResult);

}  // namespace camlink::gphoto2
