/*
 * Turns one log call into a single line of text in the caller's buffer. formatLine shortens the
 * source name and the message with cutLength, prints the header and copies the message behind it.
 */
#include "tracelog/LogLine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tracelog {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t cutLength(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t length = limit;
    // A UTF-8 character is at most four bytes; text that is not UTF-8 loses at most three.
    for (int back = 0; back < 3 && length > 0 && isContinuationByte(text[length]); ++back) --length;
    // Still on a continuation byte after three steps back, the text is not UTF-8 and is cut at the
    // limit itself.
    return isContinuationByte(text[length]) ? limit : length;
}

std::size_t formatLine(char* out, const timespec& when, pid_t pid, std::string_view source, int line,
                       std::string_view message) {
    tm local{};
    ::localtime_r(&when.tv_sec, &local);
    source = source.substr(0, cutLength(source, kSourceLimit));
    message = message.substr(0, cutLength(message, kMessageLimit));

    const int header = std::snprintf(out, kLineCapacity, "%04d-%02d-%02d %02d:%02d:%02d.%03ld [%ld] %.*s:%d ",
                                     local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec, when.tv_nsec / 1000000, static_cast<long>(pid),
                                     static_cast<int>(source.size()), source.data(), line);
    // snprintf returns a negative number on failure and the wanted length when it had to cut.
    // Clamping to 0..191 (447 - 255 - 1) keeps room for the longest message and the newline.
    std::size_t length = std::min(static_cast<std::size_t>(std::max(header, 0)), kLineCapacity - kMessageLimit - 1);
    char* text = out + length;
    std::memcpy(text, message.data(), message.size());
    std::replace_if(text, text + message.size(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    length += message.size();
    out[length++] = '\n';
    return length;
}

}  // namespace tracelog
