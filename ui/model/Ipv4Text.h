#pragma once
// The text of an IPv4 address field: four parts of 0-255 between dots. A blank or missing
// part reads as 0, so an empty field is 0.0.0.0.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

using Ipv4 = std::array<std::uint8_t, 4>;

// Whether the field may hold `text` while the user types: at most four parts of at most
// three digits, none above 255.
bool ipv4Editable(std::string_view text);
// The address the field's text stands for; nothing for text it may not hold.
std::optional<Ipv4> parseIpv4(std::string_view text);
// "192.168.1.20".
std::string ipv4Text(const Ipv4& address);
// Pasted text that is a whole dotted address (blanks around it allowed), ready to fill the field.
std::optional<std::string> pastedIpv4(std::string_view text);

}  // namespace ui
