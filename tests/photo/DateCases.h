#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DateTaken.h"
#include "TestFile.h"

// A file built for the reader, and the date it must give (none: no date).
struct DateCase {
    std::string name;
    Bytes bytes;
    std::optional<CalendarTime> expected;
};

// Each case gives its date, in a few reads of little of the file.
inline void ExpectEachCase(const std::vector<DateCase>& cases) {
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestFile file(c.bytes);
        CalendarTime date;
        const bool found = ReadDateTaken(file, date);
        EXPECT_EQ(found ? std::optional<CalendarTime>(date) : std::nullopt, c.expected);
        EXPECT_LE(file.reads, 8);
        EXPECT_LE(file.bytesRead, 2u * 64 * 1024);
    }
}
