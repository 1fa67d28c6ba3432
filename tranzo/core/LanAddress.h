#pragma once
// The LAN camera's address as the settings keep it (first octet in the most significant
// byte) and as the camera link and the address field show it.
#include <cstdint>
#include <string>

namespace tranzo {

// "192.168.1.20".
std::string dottedAddress(std::uint32_t address);
// The text the camera link gets: the dotted address, "" for 0 (no LAN camera).
std::string cameraAddressText(std::uint32_t address);

}  // namespace tranzo
