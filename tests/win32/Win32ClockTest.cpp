/*
 * Holds Win32Clock against the C runtime's local time, and against the shared clock contract for
 * milliseconds, handing it a 50 ms Sleep to wait with.
 */
#include "Win32Clock.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>
#include <tuple>

#include "ClockContract.h"

namespace {

// Tuples compare from the year down, so an earlier time comes out smaller.
auto Fields(const LocalTime& t) { return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second); }

LocalTime FromRuntime(std::time_t when) {
    const std::tm* local = std::localtime(&when);
    LocalTime t;
    // tm counts years from 1900 and months from 0: 126 and 6 become 2026 and 7.
    t.year = local->tm_year + 1900;
    t.month = local->tm_mon + 1;
    t.day = local->tm_mday;
    t.hour = local->tm_hour;
    t.minute = local->tm_min;
    t.second = local->tm_sec;
    return t;
}

// Four-digit year, months from 1, local rather than universal time: the
// runtime's own local time brackets the clock's.
TEST(Win32ClockTest, GivesTheLocalTimeOfTheRuntime) {
    Win32Clock clock;
    const std::time_t before = std::time(nullptr);
    const LocalTime now = clock.Now();
    const std::time_t after = std::time(nullptr);
    EXPECT_LE(Fields(FromRuntime(before)), Fields(now));
    EXPECT_LE(Fields(now), Fields(FromRuntime(after)));
}

TEST(Win32Clock, GivesTheMillisecond) {
    Win32Clock clock;
    ExpectClockGivesTheMillisecond(clock, [] { ::Sleep(50); });
}

}  // namespace
