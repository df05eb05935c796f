/*
 * Turns the text of Exif dates into a CalendarTime, checking the layout first, then the digits and
 * calendar ranges. ParseExifDate needs the date and time to parse, while the sub-seconds only add
 * nanoseconds when they parse too. Results are built in locals and copied out on success, so a
 * failed parse leaves the caller's value untouched.
 */
#include "ExifDate.h"

namespace photo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by the digits at text[at, at + count); -1 when one is
// no digit.
int Number(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!IsDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// 1900 divides by 100 but not by 400, so it is no leap year; 2000 is one.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool ParseExifDateTime(std::string_view value, CalendarTime& date) {
    // The closing zero, or two of them as some cameras write (count 21).
    if (value.size() == 21 && value[20] == '\0') value.remove_suffix(1);
    // A 21-byte value cut to 20 above loses its second zero here, so the longer case has to come
    // first.
    if (value.size() == 20 && value[19] == '\0') value.remove_suffix(1);
    if (value.size() != 19) return false;
    if (value[4] != ':' || value[7] != ':' || value[10] != ' ' || value[13] != ':' || value[16] != ':') return false;
    CalendarTime parsed;
    parsed.year = Number(value, 0, 4);
    parsed.month = Number(value, 5, 2);
    parsed.day = Number(value, 8, 2);
    parsed.hour = Number(value, 11, 2);
    parsed.minute = Number(value, 14, 2);
    parsed.second = Number(value, 17, 2);
    // Number's -1 for a bad digit falls below every lower bound here. The month is checked before
    // DaysInMonth uses it as an index.
    if (parsed.year < 1 || parsed.month < 1 || parsed.month > 12) return false;
    if (parsed.day < 1 || parsed.day > DaysInMonth(parsed.year, parsed.month)) return false;
    if (parsed.hour < 0 || parsed.hour > 23 || parsed.minute < 0 || parsed.minute > 59) return false;
    if (parsed.second < 0 || parsed.second > 59) return false;
    date = parsed;
    return true;
}

bool ParseSubSeconds(std::string_view value, int& nanosecond) {
    const auto isPadding = [](char c) { return c == ' ' || c == '\0'; };
    while (!value.empty() && isPadding(value.back())) value.remove_suffix(1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (value.empty()) return false;
    int fraction = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!IsDigit(value[i])) return false;
        // Nine digits at most keep the value within an int; later ones are dropped but must still
        // be digits.
        if (i < 9) fraction = fraction * 10 + (value[i] - '0');
    }
    // Scales to nanoseconds: "12" gives 12, then seven more tens make 120000000.
    for (std::size_t i = value.size(); i < 9; ++i) fraction *= 10;
    nanosecond = fraction;
    return true;
}

bool ParseExifDate(std::string_view dateTime, std::string_view subSeconds, CalendarTime& date) {
    CalendarTime parsed;
    if (!ParseExifDateTime(dateTime, parsed)) return false;
    // Sub-seconds that are not digits leave the date whole seconds.
    int nanosecond = 0;
    if (ParseSubSeconds(subSeconds, nanosecond)) parsed.nanosecond = nanosecond;
    date = parsed;
    return true;
}

}  // namespace photo
