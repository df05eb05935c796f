#pragma once

#include "RunHost.h"

// The local date and time of the system clock.
class PosixClock : public IClock {
public:
    LocalTime Now() override;
};
