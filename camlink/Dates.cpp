/*
 * Turns date texts, camera date records and system times into one another. Text goes through
 * parseDateText, which lets only real calendar dates out, while the conversions between records
 * copy their fields without checking them again. The two system time conversions read the clock in
 * the local time zone, and both dateNumber forms pack a date so that plain integer comparison
 * orders it.
 */
#include "camlink/Dates.h"

#include <cstdio>

namespace camlink {
namespace {

// Reads a fixed-width number without a bounds check, so the caller must have made sure that at +
// count lies within the text.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// The month must be 1 to 12, as it indexes the table. By the leap rule 2000 and 2024 have 29 days
// in February, 1900 has 28.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The clock reading as the C library's broken-down time, daylight saving left to it.
std::tm brokenDown(const XifDateTime& d) {
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_hour = d.hour;
    tm.tm_min = d.minute;
    tm.tm_sec = d.second;
    // A negative flag makes mktime decide whether daylight saving applies on that date; 0 would
    // shift summer times by an hour.
    tm.tm_isdst = -1;
    return tm;
}

}  // namespace

std::optional<XifDateTime> parseDateText(std::string_view text) {
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    // The length is tested first, which makes the fixed positions here and in the digit reads
    // valid.
    if (text.size() != 19 || text[4] != ':' || text[7] != ':' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!digits(text, 0, 4, year) || !digits(text, 5, 2, month) || !digits(text, 8, 2, day) ||
        !digits(text, 11, 2, hour) || !digits(text, 14, 2, minute) || !digits(text, 17, 2, second))
        return std::nullopt;
    // The month's range is tested before daysInMonth uses it. Year 0 fails here, and so does a
    // leap second of 60.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    return XifDateTime{static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month),
                       static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(hour),
                       static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(second)};
}

std::string dateText(const XifDateTime& d) {
    char text[32];
    // The remainders keep each field to its width, so the text has 19 characters whatever the
    // record holds.
    std::snprintf(text, sizeof text, "%04u:%02u:%02u %02u:%02u:%02u", unsigned(d.year) % 10000, unsigned(d.month) % 100,
                  unsigned(d.day) % 100, unsigned(d.hour) % 100, unsigned(d.minute) % 100, unsigned(d.second) % 100);
    return text;
}

std::uint64_t dateNumber(const XifDateTime& d) {
    // Each factor of 100 makes room for two digits: 2024, 3, 5, 7, 8, 9 becomes 20240305070809.
    return ((((std::uint64_t(d.year) * 100 + d.month) * 100 + d.day) * 100 + d.hour) * 100 + d.minute) * 100 +
           d.second;
}

std::uint64_t dateNumber(const ComparingDate& d) {
    // A negative part counts as 0, since the cast to unsigned would otherwise make it huge.
    auto part = [](std::int32_t value) { return std::uint64_t(value < 0 ? 0 : value); };
    return ((((part(d.year) * 100 + part(d.month)) * 100 + part(d.day)) * 100 + part(d.hour)) * 100 +
            part(d.minute)) * 100 + part(d.second);
}

ComparingDate toComparingDate(const XifDateTime& d) {
    ComparingDate out;
    out.second = d.second;
    out.minute = d.minute;
    out.hour = d.hour;
    out.day = d.day;
    out.month = d.month;
    out.year = d.year;
    return out;
}

CalendarTime toCalendarTime(const XifDateTime& d) {
    // timegm may rewrite its argument, so it works on a copy and the clock fields below come from
    // d.
    std::tm normalised = brokenDown(d);
    ::timegm(&normalised);  // fills weekday and day of year without a time zone's help
    CalendarTime out;
    out.second = d.second;
    out.minute = d.minute;
    out.hour = d.hour;
    out.dayOfMonth = d.day;
    out.month = d.month - 1;
    out.yearsSince1900 = d.year - 1900;
    out.weekday = normalised.tm_wday;
    out.dayOfYear = normalised.tm_yday;
    return out;
}

XifDateTime fromFileTime(std::time_t time) {
    std::tm tm{};
    ::localtime_r(&time, &tm);
    return XifDateTime{static_cast<std::uint16_t>(tm.tm_year + 1900), static_cast<std::uint8_t>(tm.tm_mon + 1),
                       static_cast<std::uint8_t>(tm.tm_mday), static_cast<std::uint8_t>(tm.tm_hour),
                       static_cast<std::uint8_t>(tm.tm_min), static_cast<std::uint8_t>(tm.tm_sec)};
}

std::time_t toFileTime(const XifDateTime& d) {
    std::tm tm = brokenDown(d);
    // A clock reading that cannot be represented gives -1.
    return std::mktime(&tm);
}

}  // namespace camlink
