/*
 * Checks, on fixed examples, how camera and card ids are built and cut to 17 bytes.
 */
#include <gtest/gtest.h>

#include "camlink/gphoto2/GphotoIds.h"

namespace camlink::gphoto2 {
namespace {

// Of a long serial the last 8 bytes stay, and the model gets what is left: 8 + 1 + 8 = 17 gives
// "Vexlo Pi 90ABCDEF". In "Kamerasü X" the two-byte ü would end at byte 9, so it goes whole.
TEST(GphotoIds, CameraIdKeepsTheSerialNumbersEndBesideTheModelIn17Bytes) {
    struct Case {
        const char* model;
        const char* serial;
        const char* expected;
    } cases[] = {
        {"Vexlo Pinova X10", "", "Vexlo Pinova X10"},
        {"Vexlo Pinova Mark II", "", "Vexlo Pinova Mark"},               // cut to 17 bytes
        {"Pinova X10", "0123", "Pinova X10 0123"},
        {"Vexlo Pinova Mark II", "1234567890ABCDEF", "Vexlo Pi 90ABCDEF"},  // the serial's end tells cameras apart
        {"Pinova X10", "  42  ", "Pinova X10 42"},
        {"", "SN12", "SN12"},
        {"Kamerasü X", "12345678", "Kameras 12345678"},     // no character split
        {"Ümlaut Ümlaut", "12345678", "Ümlaut 12345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(cameraIdOf(c.model, c.serial), c.expected);
    }
}

// A blank label counts as none, and so does a folder of just "/"; slashes around the folder's name
// are dropped.
TEST(GphotoIds, CardIdIsTheLabelElseTheStorageFolderElseTheFallback) {
    EXPECT_EQ(cardIdOf("VEXLO_CARD", "/store_00010001", "x"), "VEXLO_CARD");
    EXPECT_EQ(cardIdOf("A very long card label", "/", "x"), "A very long card ");
    EXPECT_EQ(cardIdOf("  ", "/store_00010001/", "x"), "store_00010001");
    EXPECT_EQ(cardIdOf("", "/", "0123456789ABCDEF"), "0123456789ABCDEF");
}

}  // namespace
}  // namespace camlink::gphoto2
