/*
 * Turns record fields into "KEY=value" lines and such lines back into records. The writeLine()
 * overloads and the readValue() overloads are picked by the field's type, so forEachField() can
 * drive both directions with one generic lambda. Reading splits the text into lines, finds the
 * field by key and converts the value with parseInteger() or parseAddress().
 */
#include "pinovasetting/core/LineFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <utility>

namespace pinovasetting {

std::string_view singleLine(std::string_view value) {
    // The length 3 is given because the NUL would otherwise end the set; with no match, npos keeps
    // the whole value.
    return value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
}

void writeLine(std::string& out, std::string_view key, std::string_view value) {
    out.append(key).append("=").append(singleLine(value)).append("\r\n");
}

void writeLine(std::string& out, std::string_view key, std::int32_t value) {
    out.append(key).append("=").append(std::to_string(value)).append("\r\n");
}

void writeLine(std::string& out, std::string_view key, const IpAddress& value) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", value[0], value[1], value[2], value[3]);
    out.append(key).append("=").append(text).append("\r\n");
}

std::int32_t parseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t magnitude = 0;
    // One above the largest 32-bit value, so that -2147483648 can be reached. Clamping at every
    // digit keeps the 64-bit product from overflowing however long the number is: 99999999999
    // stops at 2147483648 and the last line lowers it to 2147483647.
    constexpr std::int64_t cap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        magnitude = std::min(cap, magnitude * 10 + (text[i] - '0'));
    std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

void parseAddress(std::string_view text, IpAddress& address) {
    if (text.find('.') == std::string_view::npos) return;
    for (std::size_t octet = 0; octet < 4; ++octet) {
        std::size_t dot = octet < 3 ? text.find('.') : std::string_view::npos;
        address[octet] = static_cast<std::uint8_t>(parseInteger(text.substr(0, dot)) & 0xFF);
        text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    }
}

namespace {

void readValue(std::string_view text, std::string& field) { field = text; }
void readValue(std::string_view text, std::int32_t& field) { field = parseInteger(text); }
void readValue(std::string_view text, IpAddress& field) { parseAddress(text, field); }

}  // namespace

template <typename Record>
SetupList<Record> readBlock(std::string_view text) {
    SetupList<Record> list;
    // One record is reused for the whole block, which is how values carry over. Fields met before
    // the first title are not stored as a record but do carry into the first one.
    Record working;
    bool started = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::size_t equals = line.find('=');
        // A key without "=" reads as empty: a string is cleared, a number becomes 0 and an address
        // stays.
        std::string_view value = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
        // forEachField() cannot be stopped early, so matched makes the remaining keys do nothing.
        bool matched = false, first = true;
        forEachField(working, [&](std::string_view key, auto& field) {
            bool isTitle = std::exchange(first, false);
            if (matched || !line.starts_with(key)) return;
            matched = true;
            if (isTitle) {
                // The finished record must be stored before readValue() below overwrites its name.
                if (started) list.push_back(working);
                started = true;
            }
            readValue(value, field);
        });
    }
    // No title follows the last record, so it is stored here.
    if (started) list.push_back(working);
    return list;
}

// The template's body is in this file, so a new record kind needs its own line here to link.
template SetupList<CDialupSetup> readBlock<CDialupSetup>(std::string_view);
template SetupList<CWLanSetup> readBlock<CWLanSetup>(std::string_view);
template SetupList<CNetworkSetup> readBlock<CNetworkSetup>(std::string_view);
template SetupList<CFtpSendSetup> readBlock<CFtpSendSetup>(std::string_view);
template SetupList<CMailSetup> readBlock<CMailSetup>(std::string_view);
template SetupList<CAddressSetup> readBlock<CAddressSetup>(std::string_view);
template SetupList<CQuickSendSetup> readBlock<CQuickSendSetup>(std::string_view);

}  // namespace pinovasetting
