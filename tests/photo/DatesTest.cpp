#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CraftedFiles.h"

namespace {

std::optional<CalendarTime> DateOfTiff(const std::string& date, const std::string& subSeconds = "") {
    TiffParts parts;
    parts.date = date;
    parts.subSeconds = subSeconds;
    return DateOf(MakeTiff(parts));
}

std::string Z(const char* text) { return std::string(text) + '\0'; }

TEST(DateTaken, TakesOnlyDatesACalendarHas) {
    struct Case {
        std::string value;
        std::optional<CalendarTime> expected;
    };
    const std::vector<Case> cases = {
        {Z("2024:02:29 23:59:59"), MakeDate(2024, 2, 29, 23, 59, 59)},
        {Z("2000:02:29 00:00:00"), MakeDate(2000, 2, 29, 0, 0, 0)},
        {Z("0001:01:01 00:00:00"), MakeDate(1, 1, 1, 0, 0, 0)},
        {Z("9999:12:31 23:59:59"), MakeDate(9999, 12, 31, 23, 59, 59)},
        {"2021:03:04 05:06:07", MakeDate(2021, 3, 4, 5, 6, 7)},  // 19 bytes, no closing zero
        {Z("2023:02:29 12:00:00"), std::nullopt},
        {Z("1900:02:29 12:00:00"), std::nullopt},
        {Z("2021:04:31 12:00:00"), std::nullopt},
        {Z("2021:02:30 12:00:00"), std::nullopt},
        {Z("0000:00:00 00:00:00"), std::nullopt},
        {Z("0000:01:01 00:00:00"), std::nullopt},
        {Z("                   "), std::nullopt},
        {Z("    :  :     :  :  "), std::nullopt},
        {Z("2021:13:01 12:00:00"), std::nullopt},
        {Z("2021:00:10 12:00:00"), std::nullopt},
        {Z("2021:01:00 12:00:00"), std::nullopt},
        {Z("2021:01:32 12:00:00"), std::nullopt},
        {Z("2021:01:10 24:00:00"), std::nullopt},
        {Z("2021:01:10 12:60:00"), std::nullopt},
        {Z("2021:01:10 12:00:60"), std::nullopt},
        {Z("2021-03-04 05:06:07"), std::nullopt},
        {Z("2021:03:04T05:06:07"), std::nullopt},
        {Z("2021:3:04 05:06:07 "), std::nullopt},
        {Z("+021:03:04 05:06:07"), std::nullopt},
        {Z("2021:03:04 05:06:0"), std::nullopt},
        {"2021:03:04 05:06:07Z", std::nullopt},  // 20 bytes without the zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DateOfTiff(c.value), c.expected);
    }
}

// The sub-second digits are a fraction: "5" is .5 and comes after "12" (.12)
// and "123" (.123); "5" and "50" are the same moment.
TEST(DateTaken, OrdersTheShotsOfOneSecondByTheirFractions) {
    const std::string date = Z("2021:03:04 05:06:07");
    struct Shot {
        std::string subSeconds;
        int nanosecond;
    };
    const std::vector<Shot> shots = {
        {"", 0},
        {Z("0"), 0},
        {Z("05"), 50000000},
        {Z("12"), 120000000},
        {Z("123"), 123000000},
        {Z("123456"), 123456000},  // longer than the entry's four bytes: stored apart
        {Z("5"), 500000000},
        {Z("50"), 500000000},
        {Z("999999999999"), 999999999},
        {Z(" 7 "), 700000000},
        {std::string("25\0\0\0\0", 6), 250000000},
        {"8", 800000000},
        {Z("1a"), 0},  // not digits: whole seconds
        {Z(""), 0},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE("\"" + shot.subSeconds + "\"");
        EXPECT_EQ(DateOfTiff(date, shot.subSeconds), MakeDate(2021, 3, 4, 5, 6, 7, shot.nanosecond));
    }

    std::vector<CalendarTime> burst;
    for (const char* digits : {"5", "123", "12", "9"}) burst.push_back(*DateOfTiff(date, Z(digits)));
    burst.push_back(*DateOfTiff(Z("2021:03:04 05:06:08"), Z("01")));
    burst.push_back(*DateOfTiff(date));
    std::sort(burst.begin(), burst.end());
    const std::vector<CalendarTime> inOrder = {
        MakeDate(2021, 3, 4, 5, 6, 7, 0),         MakeDate(2021, 3, 4, 5, 6, 7, 120000000),
        MakeDate(2021, 3, 4, 5, 6, 7, 123000000), MakeDate(2021, 3, 4, 5, 6, 7, 500000000),
        MakeDate(2021, 3, 4, 5, 6, 7, 900000000), MakeDate(2021, 3, 4, 5, 6, 8, 10000000),
    };
    EXPECT_EQ(burst, inOrder);
}

TEST(CalendarTime, OrdersByEachFieldInTurn) {
    const CalendarTime base = MakeDate(2021, 6, 15, 12, 30, 30, 500);
    const std::vector<CalendarTime> later = {
        MakeDate(2022, 1, 1, 0, 0, 0), MakeDate(2021, 7, 1, 0, 0, 0),       MakeDate(2021, 6, 16, 0, 0, 0),
        MakeDate(2021, 6, 15, 13, 0, 0), MakeDate(2021, 6, 15, 12, 31, 0), MakeDate(2021, 6, 15, 12, 30, 31),
        MakeDate(2021, 6, 15, 12, 30, 30, 501),
    };
    for (const CalendarTime& date : later) {
        SCOPED_TRACE(testing::PrintToString(date));
        EXPECT_TRUE(base < date);
        EXPECT_FALSE(date < base);
        EXPECT_TRUE(base != date);
        EXPECT_TRUE(date > base && date >= base && base <= date);
    }
    EXPECT_TRUE(base == MakeDate(2021, 6, 15, 12, 30, 30, 500));
    EXPECT_TRUE(base <= base && base >= base && !(base < base));
}

}  // namespace
