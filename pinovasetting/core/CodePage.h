#pragma once
// The camera's code page: the setups are edited as UTF-8 and reach the camera in the code
// page of the program's language (Windows-1252 for English, Windows-31J for Japanese).
// A character the code page cannot hold is refused, never replaced by another.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pinovasetting {

class CodePage {
public:
    // "ja" gives Windows-31J; every other language Windows-1252.
    static CodePage forLanguage(std::string_view language);

    const char* name() const { return name_; }
    // The text in the code page; nothing when a character has no place in it (or the text
    // is not UTF-8).
    std::optional<std::string> encode(std::string_view utf8) const;
    bool canHold(std::string_view utf8) const { return encode(utf8).has_value(); }
    // Bytes the text takes in the code page; nothing when it cannot hold it.
    std::optional<std::size_t> byteLength(std::string_view utf8) const;
    // The longest beginning of the text, in whole characters, that takes at most `limit`
    // bytes in the code page (characters it cannot hold end the text).
    std::string cutToLimit(std::string_view utf8, std::size_t limit) const;

private:
    explicit CodePage(const char* name) : name_(name) {}
    const char* name_;
};

// The length in bytes of the UTF-8 character that starts with `lead` (1 for a stray byte).
std::size_t utf8Length(unsigned char lead);

}  // namespace pinovasetting
