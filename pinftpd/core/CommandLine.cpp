/*
 * Takes one FTP command apart: the line is cut from the received bytes, its verb looked up, its
 * argument split off at the first space, and a PORT argument turned into host and port. The
 * functions share no state, and those that answer a string_view point into the caller's text,
 * which must outlive the result.
 */
#include "pinftpd/core/CommandLine.h"

#include "platform/text/Ascii.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

namespace pinftpd {
namespace {

void skipSpace(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
}

// Reads one integer as the C library's "%d" conversion does: leading white space, an
// optional sign, then digits. Values beyond the int range are clamped, which keeps them
// out of every valid range without undefined behaviour.
bool readInteger(std::string_view text, std::size_t& pos, long long& value) {
    skipSpace(text, pos);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    std::size_t digits = pos;
    long long magnitude = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        // Growth stops once the value reaches 2^40, so it stays below about 1.1e13 and cannot
        // overflow; the remaining digits are still consumed.
        if (magnitude < (1LL << 40)) magnitude = magnitude * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == digits) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

std::string lineFromRead(std::string_view data) {
    // Without a CRLF, find gives npos and substr keeps everything.
    return std::string(data.substr(0, data.find("\r\n")));
}

std::string_view textOf(std::string_view line) { return line.substr(0, line.find('\0')); }

FtpVerb verbOf(std::string_view line) {
    static constexpr std::array<std::pair<std::string_view, FtpVerb>, 8> words{{
        {"USER", FtpVerb::User}, {"PASS", FtpVerb::Pass}, {"ACCT", FtpVerb::Acct}, {"QUIT", FtpVerb::Quit},
        {"PORT", FtpVerb::Port}, {"STOR", FtpVerb::Stor}, {"ABOR", FtpVerb::Abor}, {"CWD", FtpVerb::Cwd},
    }};
    // No word in the table begins another, so the order of the entries does not matter.
    for (const auto& [word, verb] : words)
        if (platform::ascii::startsWithNoCase(line, word)) return verb;
    return FtpVerb::Unknown;
}

std::optional<std::string_view> argumentOf(std::string_view line) {
    std::size_t space = line.find(' ');
    // A space that ends the line counts as no argument, so a returned argument is never empty.
    if (space == std::string_view::npos || space + 1 == line.size()) return std::nullopt;
    return line.substr(space + 1);
}

std::string lineForLog(std::string_view line) {
    std::size_t space = line.find(' ');
    if (verbOf(line) != FtpVerb::Pass || space == std::string_view::npos) return std::string(line);
    // Always four asterisks, so the log does not show the password's length either.
    return std::string(line.substr(0, space + 1)) + "****";
}

std::optional<DataAddress> parsePortArgument(std::string_view argument) {
    std::array<long long, 6> numbers{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            // White space is skipped before a number but not before a comma: "1, 2" passes here,
            // "1 ,2" does not.
            if (pos >= argument.size() || argument[pos] != ',') return std::nullopt;
            ++pos;
        }
        if (!readInteger(argument, pos, numbers[i])) return std::nullopt;
    }
    skipSpace(argument, pos);
    if (pos != argument.size()) return std::nullopt;
    if (numbers[4] < 0 || numbers[4] > 255 || numbers[5] < 0 || numbers[5] > 255) return std::nullopt;
    if (numbers[4] == 0 && numbers[5] == 0) return std::nullopt;
    DataAddress address;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) address.host += '.';
        address.host += std::to_string(numbers[i]);
    }
    address.port = static_cast<int>((numbers[4] << 8) | numbers[5]);
    return address;
}

}  // namespace pinftpd
