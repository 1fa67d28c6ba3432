#include "camlink/TextBuffer.h"

#include <cstring>

namespace camlink {

std::string_view cutText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that would be cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void copyToBuffer(char* buffer, std::size_t size, std::string_view text) {
    if (!buffer || size == 0) return;
    std::string_view cut = cutText(text, size - 1);
    std::memset(buffer, 0, size);
    std::memcpy(buffer, cut.data(), cut.size());
}

}  // namespace camlink
