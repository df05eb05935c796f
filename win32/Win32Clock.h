#pragma once

#include "RunHost.h"

// The local date and time of the system clock.
class Win32Clock : public IClock {
public:
    LocalTime Now() override;
};
