#pragma once

#include "RunHost.h"

// The clock of the tests: always the same moment, to the millisecond, unless
// a test moves it.
struct FixedClock : IClock {
    LocalTime time{2026, 12, 18, 9, 5, 7};
    LocalTime Now() override { return time; }
};
