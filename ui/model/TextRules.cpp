/*
 * Finds character boundaries in UTF-8 text by looking at the lead and continuation bits. fitUtf8
 * cuts at the boundary that utf8BoundaryBefore finds, which in turn relies on utf8CharLength.
 */
#include "ui/model/TextRules.h"

#include "platform/text/Ascii.h"

namespace ui {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::size_t utf8BoundaryBefore(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    // A character is at most four bytes long; stray continuation bytes count one each.
    std::size_t start = offset;
    while (start > 0 && offset - start < 3 && isContinuation(static_cast<unsigned char>(text[start]))) --start;
    // In "a\xE6\x97\xA5" offset 2 steps back to 1, where a three-byte character reaches to 4, past
    // the offset, so the cut falls at 1.
    if (start + utf8CharLength(text, start) > offset) return start;
    return offset;
}

std::size_t utf8CharLength(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[offset]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A character cut short by the end of the text or by a wrong byte counts as one stray byte.
    for (std::size_t i = 1; i < length; ++i)
        if (offset + i >= text.size() || !isContinuation(static_cast<unsigned char>(text[offset + i]))) return 1;
    return length;
}

std::string_view fitUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    return text.substr(0, utf8BoundaryBefore(text, maxBytes));
}

bool startsWithCharNoCase(std::string_view text, std::string_view character) {
    // An empty string is a prefix of any text, so it is ruled out first.
    return !character.empty() && platform::ascii::startsWithNoCase(text, character);
}

}  // namespace ui
