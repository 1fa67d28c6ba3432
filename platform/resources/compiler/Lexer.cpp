/*
 * Turns the text of a resource file into tokens in two passes. The first checks the whole text for
 * valid UTF-8 and stray control characters; the second walks it, skipping blanks and comments and
 * then reading one token at a time. The second pass counts on the first, so their order matters.
 * The reading methods share the position and the line number and leave the position just behind
 * what they took. The first fault ends the run and drops the tokens read so far.
 */
#include "Lexer.h"

#include "platform/text/Ascii.h"

#include <cctype>

namespace rescomp {
namespace {

// Length of the well-formed UTF-8 sequence at `i`, 0 when it is malformed.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong forms, and leads above F4 lie beyond U+10FFFF, so
    // neither range has a length.
    const std::size_t length = (lead >= 0xC2 && lead <= 0xDF)   ? 2
                               : (lead >= 0xE0 && lead <= 0xEF) ? 3
                               : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                                : 0;
    if (length == 0 || i + length > s.size()) return 0;
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2
    // 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return (overlong || surrogate || code > 0x10FFFF) ? 0 : length;
}

bool wordStart(char c) {
    // The <cctype> functions are undefined for negative values other than EOF, hence the cast for
    // bytes from 0x80 up.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool wordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

class Scanner {
public:
    Scanner(const std::string& s, const std::string& file, Diagnostics& diagnostics)
        : s_(s), file_(file), diagnostics_(diagnostics) {}

    std::optional<std::vector<Token>> run() {
        if (!validText()) return std::nullopt;
        // A leading byte order mark passes the UTF-8 check but is no token, so it is stepped over.
        if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) i_ = 3;
        std::vector<Token> tokens;
        while (skipSpaceAndComments()) {
            std::optional<Token> token = next();
            if (!token) return std::nullopt;
            tokens.push_back(std::move(*token));
        }
        // End carries the last line, which gives messages about a premature end a place, and it
        // lets the parser peek without a bounds test.
        tokens.push_back({TokenType::End, "", 0, line_});
        return tokens;
    }

private:
    // UTF-8 without control characters other than tab and line ends, so that every text can
    // travel as a NUL-terminated string.
    bool validText() {
        int line = 1;
        for (std::size_t i = 0; i < s_.size();) {
            const std::size_t length = utf8Length(s_, i);
            if (length == 0) return fail(line, "the file is not valid UTF-8");
            const unsigned char c = static_cast<unsigned char>(s_[i]);
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
                return fail(line, "control character " + std::to_string(c) + " in the file");
            if (c == '\n') ++line;
            i += length;
        }
        return true;
    }

    // Moves to the next token; false at the end of the file.
    bool skipSpaceAndComments() {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++i_;
            } else if (c == '#') {
                while (i_ < s_.size() && s_[i_] != '\n')
                    ++i_;
            } else {
                return true;
            }
        }
        return false;
    }

    std::optional<Token> next() {
        const char c = s_[i_];
        switch (c) {
            case '{': ++i_; return Token{TokenType::OpenBrace, "{", 0, line_};
            case '}': ++i_; return Token{TokenType::CloseBrace, "}", 0, line_};
            case '|': ++i_; return Token{TokenType::Bar, "|", 0, line_};
            case '"': return string();
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return number();
        if (wordStart(c)) {
            const std::size_t start = i_;
            while (i_ < s_.size() && wordChar(s_[i_]))
                ++i_;
            return Token{TokenType::Word, s_.substr(start, i_ - start), 0, line_};
        }
        // The whole character goes into the message, not just its first byte; the text was
        // validated, so the length is not 0.
        const std::size_t length = utf8Length(s_, i_);
        fail(line_, "unexpected character '" + s_.substr(i_, length) + "'");
        return std::nullopt;
    }

    std::optional<Token> number() {
        const std::size_t start = i_;
        const bool negative = s_[i_] == '-';
        if (negative) ++i_;
        int base = 10;
        if (s_.compare(i_, 2, "0x") == 0 || s_.compare(i_, 2, "0X") == 0) {
            base = 16;
            i_ += 2;
        }
        std::int64_t value = 0;
        std::size_t digits = 0;
        // Hex digit values serve both bases; d < base ends a decimal number at a letter. For
        // `12ab` the loop stops at `a`, and the test below rejects the whole word instead of
        // splitting it in two.
        for (int d; i_ < s_.size() && (d = platform::ascii::hexDigitValue(s_[i_])) >= 0 && d < base; ++i_, ++digits) {
            value = value * base + d;
            // Checked after each digit, so the 64-bit value cannot overflow however long the
            // number is. The limit applies to the magnitude, before the sign.
            if (value > 0xFFFFFFFF) {
                fail(line_, "number too large");
                return std::nullopt;
            }
        }
        if (digits == 0 || (i_ < s_.size() && wordChar(s_[i_]))) {
            while (i_ < s_.size() && wordChar(s_[i_]))
                ++i_;
            fail(line_, "'" + s_.substr(start, i_ - start) + "' is not a number");
            return std::nullopt;
        }
        return Token{TokenType::Number, s_.substr(start, i_ - start), negative ? -value : value, line_};
    }

    std::optional<Token> string() {
        ++i_;  // opening quote
        std::string text;
        while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\n') {
            if (s_[i_] != '\\') {
                text += s_[i_++];
                continue;
            }
            // A backslash at the end of the text is treated like one before a line end: both reach
            // the default case, whose message then names no character.
            const char escape = i_ + 1 < s_.size() ? s_[i_ + 1] : '\n';
            switch (escape) {
                case 'n': text += '\n'; break;
                case 'r': text += '\r'; break;
                case 't': text += '\t'; break;
                case '"': text += '"'; break;
                case '\\': text += '\\'; break;
                default:
                    fail(line_, std::string("unknown escape '\\") +
                                    (escape == '\n' ? std::string() : s_.substr(i_ + 1, 1)) +
                                    "' in string (use \\n \\r \\t \\\" or \\\\)");
                    return std::nullopt;
            }
            // An escape is consumed as a pair, so an escaped quote does not close the string.
            i_ += 2;
        }
        if (i_ >= s_.size() || s_[i_] != '"') {
            fail(line_, "string not closed on its line");
            return std::nullopt;
        }
        ++i_;
        return Token{TokenType::String, std::move(text), 0, line_};
    }

    bool fail(int line, const std::string& message) {
        diagnostics_.error(file_, line, message);
        return false;
    }

    // References: the caller's text and file name have to outlive the scanner, which tokenize
    // keeps for a single call.
    const std::string& s_;
    const std::string& file_;
    Diagnostics& diagnostics_;
    std::size_t i_ = 0;
    int line_ = 1;
};

}  // namespace

std::optional<std::vector<Token>> tokenize(const std::string& content, const std::string& file,
                                           Diagnostics& diagnostics) {
    return Scanner(content, file, diagnostics).run();
}

}  // namespace rescomp
