#pragma once
// Building RIFF files: little-endian numbers, four-character ids and chunks padded to an even
// size, as the date writer, the tests and the demo card make them.
#include <cstdint>
#include <string_view>
#include <vector>

namespace camlink::riff {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& to, const Bytes& more);
void append16(Bytes& to, std::uint16_t value);
void append32(Bytes& to, std::uint32_t value);
// `id` is a four-character code such as "fmt ".
void appendId(Bytes& to, std::string_view id);

// A chunk: id, size, data and a pad byte after data of odd size.
Bytes chunk(std::string_view id, const Bytes& data);
// A LIST chunk of `type` holding `chunks`.
Bytes list(std::string_view type, const Bytes& chunks);
// A whole RIFF file of `type` ("WAVE", "AVI ") holding `chunks`.
Bytes form(std::string_view type, const Bytes& chunks);

}  // namespace camlink::riff
