/*
 * Runs the shared clock contract against the system's clock, with a real sleep between readings.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ClockContract.h"
#include "PosixClock.h"

namespace {

TEST(PosixClock, GivesTheMillisecond) {
    PosixClock clock;
    ExpectClockGivesTheMillisecond(clock, [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });
}

}  // namespace
