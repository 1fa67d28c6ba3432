#pragma once
// The rules an edit applies to what the user types: a byte limit that never cuts a UTF-8
// character in two, and the first-letter match of list boxes.
#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a character boundary.
std::string_view fitUtf8(std::string_view text, std::size_t maxBytes);

// Byte offset of the character boundary at or before `offset` (clamped to the text).
std::size_t utf8BoundaryBefore(std::string_view text, std::size_t offset);

// Length in bytes of the UTF-8 character that starts at `offset` (1 for a stray byte).
std::size_t utf8CharLength(std::string_view text, std::size_t offset);

// Comparison of the first character without regard to ASCII case.
bool startsWithCharNoCase(std::string_view text, std::string_view character);

}  // namespace ui
