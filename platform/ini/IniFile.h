#pragma once
// Settings files in INI form as the programs and their skins are written: "[Section]" lines,
// "key=value" lines, ';' at the start of a line for a comment. Section and key names are
// compared without regard to ASCII case and the first of equal names wins; CR LF line ends
// and a UTF-8 byte-order mark are accepted; names and values lose the blanks around them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct IniEntry {
    std::string key;
    std::string value;
};

struct IniSection {
    std::string name;
    std::vector<IniEntry> entries;  // in file order, each key once
};

// Files longer than this are not read.
inline constexpr std::uint64_t kMaxIniBytes = 1u << 20;

class IniFile {
public:
    static IniFile parse(std::string_view text);
    // Nothing when the file cannot be read or is longer than kMaxIniBytes.
    static std::optional<IniFile> load(const std::string& path);

    // Each section once, in file order.
    const std::vector<IniSection>& sections() const { return sections_; }
    const IniSection* section(std::string_view name) const;
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    std::string text(std::string_view section, std::string_view key, std::string_view fallback) const;
    // The value's valid leading integer (an optional sign and decimal digits; 0 when it has
    // none); `fallback` when the key is missing.
    int integer(std::string_view section, std::string_view key, int fallback) const;

private:
    std::vector<IniSection> sections_;
};

// The valid leading part of `text` as an integer: "12px" is 12, "-3" is -3, "x" is 0.
// Values beyond the range of int are held at its ends.
int leadingInteger(std::string_view text);

}  // namespace platform
