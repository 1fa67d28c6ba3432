#pragma once
// Conversions between the libraries' date records and the "YYYY:MM:DD HH:MM:SS" text that
// EXIF tags and RIFF chunks hold.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "camlink/CamTypes.h"

namespace camlink {

// A date text of the form "YYYY:MM:DD HH:MM:SS" (trailing zeros, blanks or a line break are
// ignored); none for anything else, an impossible date or the all-zero placeholder.
std::optional<XifDateTime> parseDateText(std::string_view text);
std::string dateText(const XifDateTime& date);

// The date as the 14-digit number YYYYMMDDhhmmss, which orders dates.
std::uint64_t dateNumber(const XifDateTime& date);
std::uint64_t dateNumber(const ComparingDate& date);

ComparingDate toComparingDate(const XifDateTime& date);
// With weekday and day of year filled in; daylight flag 0.
CalendarTime toCalendarTime(const XifDateTime& date);
// The local time of a file time stamp, and the file time stamp of a local clock reading.
XifDateTime fromFileTime(std::time_t time);
std::time_t toFileTime(const XifDateTime& date);

}  // namespace camlink
