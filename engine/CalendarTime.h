#pragma once

#include <tuple>

// A date and a time of day as a clock on the wall shows them, without a time
// zone: a camera's when it took a photo (Exif keeps no zone there), or this
// machine's at a file's last write. Ordered by time, the fraction of a second
// included, so that the shots of one burst keep their order.
struct CalendarTime {
    int year = 0;    // 1 to 9999
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to the month's last day
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 59
    int nanosecond = 0;  // 0 to 999999999

    auto Key() const { return std::tie(year, month, day, hour, minute, second, nanosecond); }
};

inline bool operator==(const CalendarTime& a, const CalendarTime& b) { return a.Key() == b.Key(); }
inline bool operator!=(const CalendarTime& a, const CalendarTime& b) { return a.Key() != b.Key(); }
inline bool operator<(const CalendarTime& a, const CalendarTime& b) { return a.Key() < b.Key(); }
inline bool operator>(const CalendarTime& a, const CalendarTime& b) { return b < a; }
inline bool operator<=(const CalendarTime& a, const CalendarTime& b) { return !(b < a); }
inline bool operator>=(const CalendarTime& a, const CalendarTime& b) { return !(a < b); }
