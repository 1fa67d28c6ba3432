#pragma once
// Reading pinova-reg's command-line words: key names, numbers and hex text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Registry.h"

namespace pinovareg {

struct KeyName {
    platform::Hive hive = platform::Hive::CurrentUser;
    std::string path;  // below the hive; empty for the hive itself
};

// "HKEY_CURRENT_USER\\Software\\X", "HKCU\\Software\\X", HKEY_LOCAL_MACHINE / HKLM likewise,
// the root in any letter case; false for any other root.
bool parseKeyName(std::string_view text, KeyName& out);
// Decimal or 0x-prefixed hexadecimal, 0 to 4294967295.
bool parseDword(std::string_view text, std::uint32_t& out);
// Pairs of hex digits, optionally separated by commas ("0102ff", "01,02,ff"); empty is no bytes.
bool parseHexBytes(std::string_view text, std::vector<std::uint8_t>& out);

// The full name of a key as the output shows it.
std::string displayName(const KeyName& key);

}  // namespace pinovareg
