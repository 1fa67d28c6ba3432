/*
 * Sorts libgphoto2's results into the link's own codes, by the kind of call that failed and by
 * whether the camera can still be reached.
 */
#include "camlink/gphoto2/GphotoErrors.h"

#include <gphoto2/gphoto2-port-result.h>
#include <gphoto2/gphoto2-result.h>

#include "camlink/CamTypes.h"

namespace camlink::gphoto2 {

bool isLinkLost(int gphotoResult) {
    switch (gphotoResult) {
    case GP_ERROR_IO:
    case GP_ERROR_TIMEOUT:
    case GP_ERROR_IO_INIT:
    case GP_ERROR_IO_READ:
    case GP_ERROR_IO_WRITE:
    case GP_ERROR_IO_UPDATE:
    case GP_ERROR_IO_USB_CLEAR_HALT:
    case GP_ERROR_IO_USB_FIND:
    case GP_ERROR_IO_USB_CLAIM:
    case GP_ERROR_IO_LOCK:
    case GP_ERROR_HAL:
        return true;
    default:
        return false;
    }
}

// The order of the tests matters: GP_ERROR_TIMEOUT gives NoCamera while opening but LinkLost in a
// file call. A full storage has its own code only when sending.
std::uint16_t linkCodeOf(int gphotoResult, GphotoCall call) {
    if (gphotoResult >= GP_OK) return code::Ok;
    if (call == GphotoCall::Open) return code::NoCamera;
    if (isLinkLost(gphotoResult)) return code::LinkLost;
    if (call == GphotoCall::File) return code::FileUnreadable;
    return gphotoResult == GP_ERROR_NO_SPACE ? code::InternalMemoryFull : code::SendFailed;
}

}  // namespace camlink::gphoto2
