/*
 * Builds RIFF data from the inside out: contents are gathered in a byte vector, wrapped by chunk,
 * and nested through list or form, which differ only in the outer id.
 */
#include "camlink/RiffChunks.h"

namespace camlink::riff {
namespace {

// The type goes in front of the chunks as part of the data, so the size field counts its four
// bytes.
Bytes typed(std::string_view id, std::string_view type, const Bytes& chunks) {
    Bytes data;
    appendId(data, type);
    append(data, chunks);
    return chunk(id, data);
}

}  // namespace

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

void append16(Bytes& to, std::uint16_t value) {
    to.push_back(std::uint8_t(value));
    to.push_back(std::uint8_t(value >> 8));
}

void append32(Bytes& to, std::uint32_t value) {
    append16(to, std::uint16_t(value));
    append16(to, std::uint16_t(value >> 16));
}

void appendId(Bytes& to, std::string_view id) { to.insert(to.end(), id.begin(), id.end()); }

Bytes chunk(std::string_view id, const Bytes& data) {
    Bytes out;
    appendId(out, id);
    // The size leaves out the pad byte: 5 bytes of data store size 5 and give a 14-byte chunk.
    append32(out, static_cast<std::uint32_t>(data.size()));
    append(out, data);
    if (data.size() % 2) out.push_back(0);
    return out;
}

Bytes list(std::string_view type, const Bytes& chunks) { return typed("LIST", type, chunks); }

Bytes form(std::string_view type, const Bytes& chunks) { return typed("RIFF", type, chunks); }

}  // namespace camlink::riff
