#pragma once

#include <tuple>

// The moment a photo was taken, as the camera's clock showed it (Exif keeps
// no time zone here). Ordered by time, the fraction of a second included, so
// that the shots of one burst keep their order.
struct PhotoDate {
    int year = 0;    // 1 to 9999
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to the month's last day
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 59
    // The sub-second digits read as a fraction: "5" and "50" are both
    // 500000000, "12" is 120000000. Digits past the ninth are dropped.
    int nanosecond = 0;

    auto Key() const { return std::tie(year, month, day, hour, minute, second, nanosecond); }
};

inline bool operator==(const PhotoDate& a, const PhotoDate& b) { return a.Key() == b.Key(); }
inline bool operator!=(const PhotoDate& a, const PhotoDate& b) { return a.Key() != b.Key(); }
inline bool operator<(const PhotoDate& a, const PhotoDate& b) { return a.Key() < b.Key(); }
inline bool operator>(const PhotoDate& a, const PhotoDate& b) { return b < a; }
inline bool operator<=(const PhotoDate& a, const PhotoDate& b) { return !(b < a); }
inline bool operator>=(const PhotoDate& a, const PhotoDate& b) { return !(a < b); }
