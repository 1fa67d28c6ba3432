/*
 * Turns a packed 32-bit address into dotted text, octet by octet.
 */
#include "tranzo/core/LanAddress.h"

#include <cstdio>

namespace tranzo {

std::string dottedAddress(std::uint32_t a) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFFu, (a >> 8) & 0xFFu, a & 0xFFu);
    return text;
}

std::string cameraAddressText(std::uint32_t address) { return address == 0 ? std::string() : dottedAddress(address); }

}  // namespace tranzo
