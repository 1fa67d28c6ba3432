#pragma once
// Splits a .res file into words, numbers, strings and the symbols { } |. Comments run from '#'
// to the end of the line; strings are decoded (\n \r \t \" \\) and must close on their line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Diagnostics.h"

namespace rescomp {

enum class TokenType { Word, Number, String, OpenBrace, CloseBrace, Bar, End };

struct Token {
    TokenType type;
    std::string text;     // Word, String (decoded)
    std::int64_t number;  // Number
    int line;
};

// The tokens of `content` ending in an End token; nullopt after reporting the first fault.
std::optional<std::vector<Token>> tokenize(const std::string& content, const std::string& file,
                                           Diagnostics& diagnostics);

}  // namespace rescomp
