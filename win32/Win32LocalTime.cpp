/*
 * Converts between seconds, FILETIME and local wall-clock time.
 */
#include "Win32LocalTime.h"

bool LocalTimeOf(const FILETIME& moment, CalendarTime& local) {
    SYSTEMTIME universal;
    SYSTEMTIME wall;
    if (!::FileTimeToSystemTime(&moment, &universal) || !::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &wall))
        return false;
    local = {wall.wYear, wall.wMonth, wall.wDay, wall.wHour, wall.wMinute, wall.wSecond, local.nanosecond};
    return true;
}

bool FileTimeOfSeconds(std::int64_t seconds, FILETIME& moment) {
    // The upper bound keeps the product below within 64 signed bits; the lower makes the sum at
    // least 0. For example, 0 seconds gives 116444736000000000 ticks.
    if (seconds < -kSecondsFrom1601To1970 || seconds > INT64_MAX / kTicksPerSecond - kSecondsFrom1601To1970) return false;
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * kTicksPerSecond;
    moment.dwLowDateTime = static_cast<DWORD>(ticks);
    moment.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return true;
}
