#pragma once

#include "RunHost.h"

// The local date and time of the system clock, to the millisecond.
class Win32Clock : public IClock {
public:
    LocalTime Now() override;
};
