#pragma once

#include <gtest/gtest.h>

#include "RunHost.h"

// What every platform's clock gives: a millisecond from 0 to 999 that moves
// on with the time. sleep waits at least 30 milliseconds, as the platform
// waits; the system's tick may round it by a little.
template <class Sleep>
void ExpectClockGivesTheMillisecond(IClock& clock, Sleep sleep) {
    const auto millisecondsOfDay = [](const LocalTime& t) {
        return ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
    };
    const LocalTime before = clock.Now();
    sleep();
    const LocalTime after = clock.Now();
    for (const LocalTime& t : {before, after}) {
        EXPECT_GE(t.millisecond, 0);
        EXPECT_LE(t.millisecond, 999);
    }
    // Unless midnight came between them.
    if (after.day == before.day) {
        EXPECT_GE(millisecondsOfDay(after) - millisecondsOfDay(before), 30);
        EXPECT_LT(millisecondsOfDay(after) - millisecondsOfDay(before), 5000);
    }
}
