/*
 * Converts between a 32-bit address and its dotted text, shifting one octet at a time.
 */
#include "tranzo/core/LanAddress.h"

#include <charconv>
#include <cstdio>

namespace tranzo {

std::string dottedAddress(std::uint32_t a) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFFu, (a >> 8) & 0xFFu, a & 0xFFu);
    return text;
}

std::string cameraAddressText(std::uint32_t address) { return address == 0 ? std::string() : dottedAddress(address); }

std::optional<std::uint32_t> parseAddress(std::string_view text) {
    std::uint32_t address = 0;
    int fields = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view field = text.substr(0, dot);
        unsigned value = 0;
        // from_chars fails on empty input, so a blank field skips it and keeps 0: "10..0.1" gives
        // 10.0.0.1.
        if (!field.empty()) {
            const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
            // The end check refuses a field with trailing characters, such as "12a".
            if (error != std::errc() || end != field.data() + field.size() || value > 255) return std::nullopt;
        }
        address = (address << 8) | value;
        if (++fields > 4) return std::nullopt;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    if (fields != 4) return std::nullopt;
    return address;
}

}  // namespace tranzo
