#pragma once
// Copying texts into the fixed-size buffers the libraries fill.
#include <cstddef>
#include <string_view>

namespace camlink {

// The longest start of `text` of at most `maxBytes` bytes that does not split a UTF-8 character.
std::string_view cutText(std::string_view text, std::size_t maxBytes);
// Copies as much of `text` as fits into `size` bytes with the terminating zero (cut as
// cutText does) and zeroes the rest of the buffer.
void copyToBuffer(char* buffer, std::size_t size, std::string_view text);

}  // namespace camlink
