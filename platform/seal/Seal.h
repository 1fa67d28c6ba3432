#pragma once
// Per-user data protection: blocks that only the same user on the same machine can open.
//
// The key is 32 random bytes in $XDG_CONFIG_HOME/vexlo/seal.key (default ~/.config), mode
// 0600, made on first use and never replaced afterwards; a key file of the wrong size or
// owner makes every seal fail rather than being overwritten. Each block is encrypted and
// authenticated under a key derived from that file, the user id and the machine id
// (/etc/machine-id; VEXLO_MACHINE_ID_FILE names another file), so a block copied to another
// user or machine does not open. A sealed block starts with a fixed marker, so it is never
// mistaken for bytes that were stored before sealing existed.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The sealed form of `plain`; nothing when the key cannot be made or read.
std::optional<std::vector<std::uint8_t>> seal(std::span<const std::uint8_t> plain);

enum class UnsealStatus {
    Opened,     // a sealed block that opened: `plain` holds its content
    NotSealed,  // no marker: bytes stored in the older, unsealed form
    Refused,    // a sealed block that does not open here (other key, user or machine; damaged)
};

struct Unsealed {
    UnsealStatus status = UnsealStatus::Refused;
    std::vector<std::uint8_t> plain;
};

Unsealed unseal(std::span<const std::uint8_t> block);

// Whether `block` carries the sealed marker.
bool isSealed(std::span<const std::uint8_t> block);

// The key file's path (created or not).
std::string sealKeyFile();

}  // namespace platform
