/*
 * Checks linkCodeOf() against a table of libgphoto2 results, each with the kind of call that met
 * it. The call matters as much as the result: GP_ERROR_IO_USB_FIND is NoCamera while opening, but
 * LinkLost once files are being read. Results of zero and above count as success.
 */
#include <gphoto2/gphoto2-port-result.h>
#include <gphoto2/gphoto2-result.h>
#include <gtest/gtest.h>

#include "camlink/CamTypes.h"
#include "camlink/gphoto2/GphotoErrors.h"

namespace camlink::gphoto2 {
namespace {

TEST(GphotoErrors, EachFailureGetsTheCodeItsCallerActsOn) {
    // A failed file read costs one file (FileUnreadable) while port errors end the connection
    // (LinkLost), so a row in the wrong group would change what the caller gives up.
    struct Case {
        int result;
        GphotoCall call;
        std::uint16_t expected;
    } cases[] = {
        {GP_OK, GphotoCall::Open, code::Ok},
        {3, GphotoCall::File, code::Ok},  // a count or an index is success too
        {GP_ERROR_MODEL_NOT_FOUND, GphotoCall::Open, code::NoCamera},
        {GP_ERROR_IO_USB_FIND, GphotoCall::Open, code::NoCamera},
        {GP_ERROR_IO_USB_CLAIM, GphotoCall::Open, code::NoCamera},  // held by another program
        {GP_ERROR_UNKNOWN_PORT, GphotoCall::Open, code::NoCamera},
        {GP_ERROR_LIBRARY, GphotoCall::Open, code::NoCamera},
        {GP_ERROR_IO_READ, GphotoCall::File, code::LinkLost},  // the cable was pulled
        {GP_ERROR_IO, GphotoCall::File, code::LinkLost},
        {GP_ERROR_TIMEOUT, GphotoCall::File, code::LinkLost},
        {GP_ERROR_IO_USB_FIND, GphotoCall::File, code::LinkLost},
        {GP_ERROR_IO_WRITE, GphotoCall::Send, code::LinkLost},
        {GP_ERROR_FILE_NOT_FOUND, GphotoCall::File, code::FileUnreadable},
        {GP_ERROR_CORRUPTED_DATA, GphotoCall::File, code::FileUnreadable},
        {GP_ERROR_NO_MEMORY, GphotoCall::File, code::FileUnreadable},
        {GP_ERROR_NO_SPACE, GphotoCall::Send, code::InternalMemoryFull},
        {GP_ERROR_NOT_SUPPORTED, GphotoCall::Send, code::SendFailed},
        {GP_ERROR_DIRECTORY_NOT_FOUND, GphotoCall::Send, code::SendFailed},
        {GP_ERROR, GphotoCall::Send, code::SendFailed},
    };
    for (const Case& c : cases) {
        // The trace gives result and call as numbers, since the same result occurs in several
        // rows.
        SCOPED_TRACE(testing::Message() << c.result << " in call " << int(c.call));
        EXPECT_EQ(linkCodeOf(c.result, c.call), c.expected);
    }
}

}  // namespace
}  // namespace camlink::gphoto2
