#pragma once
// The text form of the records: one "KEY=value" line per field, CR LF at the end of each.
// The editor's stored blocks and the camera's parameter file share it.
#include <string>
#include <string_view>

#include "pinovasetting/core/Records.h"

namespace pinovasetting {

// A text value as it can stand in a line: cut at the first CR, LF or NUL.
std::string_view singleLine(std::string_view value);

void writeLine(std::string& out, std::string_view key, std::string_view value);
void writeLine(std::string& out, std::string_view key, std::int32_t value);
void writeLine(std::string& out, std::string_view key, const IpAddress& value);

// Appends every line of the record in its kind's order.
template <typename Record>
void writeRecord(std::string& out, const Record& record) {
    forEachField(record, [&](std::string_view key, const auto& value) { writeLine(out, key, value); });
}

// Decimal conversion as the C library's: leading white space, a sign, digits; anything
// else ends it, no digits give 0. Out of range saturates at the 32-bit limits.
std::int32_t parseInteger(std::string_view text);

// Sets `address` from a dotted value: each octet is the low byte of the number before the
// next "." (the last one runs to the end). A value without any "." leaves it as it was.
void parseAddress(std::string_view text, IpAddress& address);

// Reads a block of lines into records of one kind. A line ends at LF or CR LF. The kind's
// keys are tried in line order against the line's start; the value follows the first "=".
// The TITLE key starts a record; fields missing from a record keep the previous record's
// values. Lines with no key of the kind are passed over.
template <typename Record>
SetupList<Record> readBlock(std::string_view text);

}  // namespace pinovasetting
