/*
 * Converts UTF-8 text through iconv and measures or cuts it by its converted size. encode() does
 * the conversion, byteLength() takes the size of its result, and cutToLimit() asks byteLength()
 * about one character at a time. Each encode() call opens and closes its own converter, so the
 * object keeps nothing but the code page's name.
 */
#include "pinovasetting/core/CodePage.h"

#include <iconv.h>

#include <cerrno>

namespace pinovasetting {

CodePage CodePage::forLanguage(std::string_view language) {
    return CodePage(language == "ja" ? "WINDOWS-31J" : "WINDOWS-1252");
}

std::optional<std::string> CodePage::encode(std::string_view utf8) const {
    iconv_t converter = ::iconv_open(name_, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* put = out.data();
    std::size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        // iconv moves both pointers and both counts forward, so a retry goes on where it stopped.
        if (::iconv(converter, &in, &inLeft, &put, &outLeft) != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) {  // cannot happen with two bytes out per byte in; grow anyway
            // The offset is taken before resize(), which may move the buffer and leave put
            // dangling.
            std::size_t used = static_cast<std::size_t>(put - out.data());
            out.resize(out.size() * 2);
            put = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        ok = false;
        break;
    }
    ::iconv_close(converter);
    if (!ok) return std::nullopt;
    out.resize(static_cast<std::size_t>(put - out.data()));
    return out;
}

std::optional<std::size_t> CodePage::byteLength(std::string_view utf8) const {
    std::optional<std::string> encoded = encode(utf8);
    if (!encoded) return std::nullopt;
    return encoded->size();
}

std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// With Windows-31J and a limit of 3, two kana of three UTF-8 bytes each count 2 and then 4, so the
// first alone is returned.
std::string CodePage::cutToLimit(std::string_view utf8, std::size_t limit) const {
    std::size_t used = 0, end = 0;
    while (end < utf8.size()) {
        // A character broken off at the end is clamped to the text; encode() then refuses it,
        // which ends the loop.
        std::size_t length = std::min(utf8Length(static_cast<unsigned char>(utf8[end])), utf8.size() - end);
        std::optional<std::size_t> bytes = byteLength(utf8.substr(end, length));
        if (!bytes || used + *bytes > limit) break;
        used += *bytes;
        end += length;
    }
    return std::string(utf8.substr(0, end));
}

}  // namespace pinovasetting
