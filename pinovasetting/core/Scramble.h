#pragma once
// The byte-wise XOR that the stored blocks and the camera's parameter file carry. It is part
// of the file format the camera reads, not a secret: the camera's firmware holds the same key.
#include <array>
#include <cstdint>
#include <span>

namespace pinovasetting {

inline constexpr std::array<std::uint8_t, 4> kScrambleKey = {0x56, 0x78, 0x6C, 0x4F};

// Byte i becomes itself XOR key byte (i mod 4); the same call undoes it.
inline void ScrambleBuffer(std::span<std::uint8_t> buffer) {
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] ^= kScrambleKey[i % kScrambleKey.size()];
}

}  // namespace pinovasetting
