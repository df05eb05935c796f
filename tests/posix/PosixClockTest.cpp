#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PosixClock.h"

namespace {

TEST(PosixClock, GivesTheMillisecond) {
    PosixClock clock;
    const auto millisecondsOfDay = [](const LocalTime& t) {
        return ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
    };
    const LocalTime before = clock.Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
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

}  // namespace
