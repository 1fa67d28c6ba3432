/*
 * Turns command-line words into key names, numbers and bytes, and a key name back into text. The
 * parsers answer false for words they do not accept; `out` may then hold part of a result and must
 * not be used.
 */
#include "Arguments.h"

#include <charconv>

#include "platform/registry/KeyTree.h"

namespace pinovareg {

bool parseKeyName(std::string_view text, KeyName& out) {
    const std::size_t slash = text.find('\\');
    const std::string_view root = text.substr(0, slash);
    const auto is = [&](std::string_view full, std::string_view shortName) {
        return platform::sameName(root, full) || platform::sameName(root, shortName);
    };
    if (is("HKEY_CURRENT_USER", "HKCU")) out.hive = platform::Hive::CurrentUser;
    else if (is("HKEY_LOCAL_MACHINE", "HKLM")) out.hive = platform::Hive::LocalMachine;
    else return false;
    // Without a backslash the word is the hive itself and the path stays empty.
    out.path = slash == text.npos ? std::string() : std::string(text.substr(slash + 1));
    return true;
}

bool parseDword(std::string_view text, std::uint32_t& out) {
    int base = 10;
    // A bare "0x" is not taken as hexadecimal; it fails below, where decimal reading stops at the
    // x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    // Refuses 4294967296 as out of range and "12x" for its unread rest.
    return error == std::errc() && end == text.data() + text.size();
}

bool parseHexBytes(std::string_view text, std::vector<std::uint8_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        // A comma is skipped only after a byte, so ",01", "01,,02" and "01," all fail.
        if (!out.empty() && text[i] == ',') ++i;
        std::uint8_t byte = 0;
        const char* pair = text.data() + i;
        if (text.size() - i < 2 || std::from_chars(pair, pair + 2, byte, 16).ptr != pair + 2) return false;
        out.push_back(byte);
        i += 2;
    }
    return true;
}

std::string displayName(const KeyName& key) {
    std::string name(platform::hiveName(key.hive));
    if (!key.path.empty()) (name += '\\') += key.path;
    return name;
}

}  // namespace pinovareg
