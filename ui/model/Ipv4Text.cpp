#include "ui/model/Ipv4Text.h"

#include "platform/text/Ascii.h"

namespace ui {
namespace {

// Calls `part` with each part's value (-1 for a blank part); false at the first bad part.
template <typename Part>
bool forEachPart(std::string_view text, Part part) {
    int count = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view digits = text.substr(0, dot);
        if (++count > 4 || digits.size() > 3) return false;
        int value = digits.empty() ? -1 : 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255 || !part(value)) return false;
        if (dot == std::string_view::npos) return true;
        text.remove_prefix(dot + 1);
    }
}

}  // namespace

bool ipv4Editable(std::string_view text) {
    return forEachPart(text, [](int) { return true; });
}

std::optional<Ipv4> parseIpv4(std::string_view text) {
    Ipv4 address{};
    std::size_t index = 0;
    if (!forEachPart(text, [&](int value) {
            address[index++] = static_cast<std::uint8_t>(value < 0 ? 0 : value);
            return true;
        }))
        return std::nullopt;
    return address;
}

std::string ipv4Text(const Ipv4& a) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

std::optional<std::string> pastedIpv4(std::string_view text) {
    text = platform::ascii::trimLine(text);
    int parts = 0, blank = 0;
    const bool ok = forEachPart(text, [&](int value) {
        ++parts;
        blank += value < 0;
        return true;
    });
    if (!ok || parts != 4 || blank != 0) return std::nullopt;
    return ipv4Text(*parseIpv4(text));
}

}  // namespace ui
