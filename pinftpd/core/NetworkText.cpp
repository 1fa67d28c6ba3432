/*
 * Copies text byte by byte, expanding each control byte to four visible characters, so a line feed
 * becomes \x0A.
 */
#include "pinftpd/core/NetworkText.h"

namespace pinftpd {

std::string escapeControls(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up cannot compare as negative.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

}  // namespace pinftpd
