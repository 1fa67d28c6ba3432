#pragma once
// ASCII letter case and blanks for names, keys and protocol words. Only the 26 letters of
// each case are folded; bytes from 0x80 up are never touched, so UTF-8 text passes intact and
// a comparison of two UTF-8 texts ignores the case of their ASCII letters only.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ascii {

constexpr char toLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char toUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = toLower(c);
    return out;
}

inline std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = toUpper(c);
    return out;
}

constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toLower(a[i]) != toLower(b[i])) return false;
    return true;
}

// <0, 0 or >0 as `a` sorts before, with or after `b`. Letters compare as capitals, so the
// signs between 'Z' and 'a' ("[", "_", ...) sort after every letter; bytes compare unsigned.
constexpr int compareNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(toUpper(a[i]));
        const auto y = static_cast<unsigned char>(toUpper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

constexpr bool lessNoCase(std::string_view a, std::string_view b) { return compareNoCase(a, b) < 0; }

constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// The offset of the first `needle` at or after `from`, or npos; an empty needle is found at
// `from` (when that is inside the text or at its end).
constexpr std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from = 0) {
    if (from > text.size() || needle.size() > text.size() - from) return std::string_view::npos;
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at)
        if (equalsNoCase(text.substr(at, needle.size()), needle)) return at;
    return std::string_view::npos;
}

// The value of a hexadecimal digit (0-9, a-f, A-F), or -1.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Spaces and tabs.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }
// Blanks and the line ends CR and LF.
constexpr bool isBlankOrLineEnd(char c) { return isBlank(c) || c == '\r' || c == '\n'; }

// Without the leading and trailing characters that `drop` is true for.
template <class Predicate>
constexpr std::string_view trimWhere(std::string_view text, Predicate drop) {
    while (!text.empty() && drop(text.front())) text.remove_prefix(1);
    while (!text.empty() && drop(text.back())) text.remove_suffix(1);
    return text;
}

// Without the leading and trailing spaces and tabs.
constexpr std::string_view trimBlanks(std::string_view text) { return trimWhere(text, isBlank); }

// Without the leading and trailing spaces, tabs, CRs and LFs: a line read from a file that
// may have Windows line ends.
constexpr std::string_view trimLine(std::string_view text) { return trimWhere(text, isBlankOrLineEnd); }

}  // namespace platform::ascii
