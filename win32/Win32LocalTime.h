#pragma once

#include <windows.h>

#include <cstdint>

#include "CalendarTime.h"

// FILETIME counts 100 ns since 1601-01-01 00:00 UTC.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;

// The wall clock of this machine's time zone at a moment, with the daylight
// saving rule of the moment's own year; false where Windows cannot tell it.
// The nanoseconds are left as they were.
bool LocalTimeOf(const FILETIME& moment, CalendarTime& local);

// A moment in seconds since 1970-01-01 00:00 UTC as a FILETIME (100 ns
// since 1601); false before 1601.
bool FileTimeOfSeconds(std::int64_t seconds, FILETIME& moment);
