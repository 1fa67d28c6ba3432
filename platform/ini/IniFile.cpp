/*
 * Turns INI text into an ordered list of sections and answers lookups in it. load reads a file in
 * blocks and hands the text to parse, which goes through it once, line by line. Lookups are linear
 * searches: value goes through section, and text and integer go through value. Repeated names are
 * already dropped while parsing.
 */
#include "platform/ini/IniFile.h"

#include <climits>
#include <fstream>
#include <iterator>

#include "platform/text/Ascii.h"

namespace platform {

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Points into sections_, which may move its elements when it grows. That is harmless only
    // because each header line sets the pointer anew.
    IniSection* current = nullptr;  // nullptr: before any section, or in a repeated one
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = ascii::trimLine(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // Text after the ']' is ignored, and without a ']' the rest of the line is the name:
            // "[base]x" and "[base" both give "base".
            const std::string_view name = ascii::trimLine(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            current = nullptr;
            if (ini.section(name) == nullptr) current = &ini.sections_.emplace_back(IniSection{std::string(name), {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos) continue;
        const std::string_view key = ascii::trimLine(line.substr(0, equals));
        bool known = false;
        for (const IniEntry& entry : current->entries) known = known || ascii::equalsNoCase(entry.key, key);
        if (!known) current->entries.push_back({std::string(key), std::string(ascii::trimLine(line.substr(equals + 1)))});
    }
    return ini;
}

std::optional<IniFile> IniFile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char block[4096];
    // The last block is usually short, which makes read fail, so gcount decides whether bytes are
    // still to be added.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<std::size_t>(in.gcount()));
        // Checked per block, so an oversized file is given up at most one block past the limit.
        if (text.size() > kMaxIniBytes) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return parse(text);
}

const IniSection* IniFile::section(std::string_view name) const {
    for (const IniSection& s : sections_)
        if (ascii::equalsNoCase(s.name, name)) return &s;
    return nullptr;
}

// The view points into this object's own strings, so it must not outlive the IniFile; text returns
// a copy instead.
std::optional<std::string_view> IniFile::value(std::string_view sectionName, std::string_view key) const {
    if (const IniSection* s = section(sectionName))
        for (const IniEntry& entry : s->entries)
            if (ascii::equalsNoCase(entry.key, key)) return entry.value;
    return std::nullopt;
}

std::string IniFile::text(std::string_view section, std::string_view key, std::string_view fallback) const {
    return std::string(value(section, key).value_or(fallback));
}

int IniFile::integer(std::string_view section, std::string_view key, int fallback) const {
    const std::optional<std::string_view> found = value(section, key);
    // The fallback covers a missing key only: a value without leading digits gives 0.
    return found ? leadingInteger(*found) : fallback;
}

int leadingInteger(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Holding the value at 2147483648, one above INT_MAX, keeps the next multiplication within
        // long long however many digits follow, and still lets a negative number reach INT_MIN
        // exactly. A positive one is cut to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

}  // namespace platform
