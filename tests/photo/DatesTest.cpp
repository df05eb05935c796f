/*
 * Checks which date and fraction of a second the reader takes from a TIFF structure, and how
 * CalendarTime values compare. The tests fill TiffParts, have MakeTiff turn it into bytes, and
 * compare what DateOf returns with a MakeDate value or nullopt. Tables hold the plain variations,
 * while damage that TiffParts cannot express is patched into the finished bytes at offsets worked
 * out from the IFD layout. The last test needs no file and compares CalendarTime values directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CraftedFiles.h"

namespace {

// The texts go in byte for byte, so the caller decides about closing zeros. Empty sub-seconds
// leave their entry out, which differs from Z(""), an entry holding one zero byte.
std::optional<CalendarTime> DateOfTiff(const std::string& date, const std::string& subSeconds = "") {
    TiffParts parts;
    parts.date = date;
    parts.subSeconds = subSeconds;
    return DateOf(MakeTiff(parts));
}

// Copies up to the first zero and adds one. Values with zeros inside, or with several at the end,
// therefore need the std::string constructor that takes a length.
std::string Z(const char* text) { return std::string(text) + '\0'; }

TEST(DateTaken, TakesOnlyDatesACalendarHas) {
    struct Case {
        std::string value;
        std::optional<CalendarTime> expected;
    };
    // A full date is 19 characters, so its count is 20 with the closing zero. Counts 19 and 21
    // pass as well when the extra bytes are right, but 22 does not. Wrong shapes are mostly kept
    // at an accepted count, so that the text itself has to be refused: "2021:3:04 05:06:07 " is
    // padded to 19 characters, and "2021:03:04 05:06:0" with its zero also makes 19 bytes. The
    // year 2000 has a 29 February, being divisible by 400; 1900 has none.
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
        {std::string("2021:03:04 05:06:07\0\0", 21), MakeDate(2021, 3, 4, 5, 6, 7)},  // two zeros, as some cameras
        {std::string("2021:03:04 05:06:07\0X", 21), std::nullopt},
        {std::string("2021:03:04 05:06:07 \0", 21), std::nullopt},
        {std::string("2021:03:04 05:06:07Z\0", 21), std::nullopt},
        {std::string("2021:03:04 05:06:07\0\0\0", 22), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DateOfTiff(c.value), c.expected);
    }
}

// DateTimeOriginal, else DateTimeDigitized, else IFD0's DateTime, each with
// its own sub-seconds; a date that is absent, blank, zeros, no calendar's or
// not ASCII passes to the next.
TEST(DateTaken, PrefersTheOriginalThenTheDigitizedThenIfd0sDate) {
    const std::string original = Z("2021:03:04 05:06:07"), digitized = Z("2022:05:06 07:08:09"),
                      modified = Z("2023:07:08 09:10:11");
    const std::string zeros = Z("0000:00:00 00:00:00"), blanks = Z("                   "),
                      blankFields = Z("    :  :     :  :  ");
    struct Case {
        std::string name;
        TiffParts parts;
        std::optional<CalendarTime> expected;
    };
    // Each date gets its own fraction, .1, .2 or .3, so the expected nanoseconds show both which
    // date was chosen and that it was paired with its own sub-seconds.
    const auto tiff = [](std::string date, std::string digitizedDate, std::string modifiedDate) {
        TiffParts parts;
        parts.date = std::move(date);
        parts.digitized = std::move(digitizedDate);
        parts.modified = std::move(modifiedDate);
        parts.subSeconds = Z("1");
        parts.subSecondsDigitized = Z("2");
        parts.subSecondsModified = Z("3");
        return parts;
    };
    // The sub-seconds of all three dates stand in the Exif IFD, even those for IFD0's DateTime.
    // They must be cleared before a structure can do without that IFD.
    const auto withoutSubSeconds = [](TiffParts parts) {
        parts.subSeconds = parts.subSecondsDigitized = parts.subSecondsModified = "";
        return parts;
    };
    const auto in = [](bool little, TiffParts parts) {
        parts.little = little;
        return parts;
    };
    // The cases go down the order of preference, spoiling one date after another. The long
    // original takes 39 bytes with its zero, and although it begins with a proper date it must be
    // passed over, not cut to fit.
    const std::vector<Case> cases = {
        {"all three", tiff(original, digitized, modified), MakeDate(2021, 3, 4, 5, 6, 7, 100000000)},
        {"all three, big-endian", in(false, tiff(original, digitized, modified)), MakeDate(2021, 3, 4, 5, 6, 7, 100000000)},
        {"no original", tiff("", digitized, modified), MakeDate(2022, 5, 6, 7, 8, 9, 200000000)},
        {"original zeros", tiff(zeros, digitized, modified), MakeDate(2022, 5, 6, 7, 8, 9, 200000000)},
        {"original blanks", tiff(blanks, digitized, ""), MakeDate(2022, 5, 6, 7, 8, 9, 200000000)},
        {"original blank fields", tiff(blankFields, digitized, ""), MakeDate(2022, 5, 6, 7, 8, 9, 200000000)},
        {"original 30 February", tiff(Z("2021:02:30 10:00:00"), digitized, ""), MakeDate(2022, 5, 6, 7, 8, 9, 200000000)},
        {"original longer than 32 bytes", tiff(Z("2021:03:04 05:06:07 and more than that"), digitized, ""),
         MakeDate(2022, 5, 6, 7, 8, 9, 200000000)},
        {"only IFD0's", tiff("", "", modified), MakeDate(2023, 7, 8, 9, 10, 11, 300000000)},
        {"original and digitized zeros", tiff(zeros, zeros, modified), MakeDate(2023, 7, 8, 9, 10, 11, 300000000)},
        {"original blanks, no digitized", in(false, tiff(blanks, "", modified)), MakeDate(2023, 7, 8, 9, 10, 11, 300000000)},
        {"only IFD0's, no Exif IFD", withoutSubSeconds(tiff("", "", modified)), MakeDate(2023, 7, 8, 9, 10, 11)},
        {"digitized of count 21", tiff("", std::string("2022:05:06 07:08:09\0\0", 21), modified),
         MakeDate(2022, 5, 6, 7, 8, 9, 200000000)},
        {"IFD0's of 19 bytes", tiff("", "", "2023:07:08 09:10:11"), MakeDate(2023, 7, 8, 9, 10, 11, 300000000)},
        {"none a date", tiff(zeros, blanks, Z("2023:13:08 09:10:11")), std::nullopt},
        {"none at all", withoutSubSeconds(tiff("", "", "")), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DateOf(MakeTiff(c.parts)), c.expected);
    }

    // Sub-seconds refine only their own date: without SubSecTimeOriginal
    // the original is whole seconds, whatever the others have.
    TiffParts ownOnly = tiff(original, digitized, modified);
    // Only the fraction goes; the original date still wins over the two others, and their .2 and
    // .3 must not be borrowed.
    ownOnly.subSeconds = "";
    EXPECT_EQ(DateOf(MakeTiff(ownOnly)), MakeDate(2021, 3, 4, 5, 6, 7));

    // A DateTimeOriginal not of type ASCII passes to the next date too.
    TiffParts notAscii = tiff(original, "", modified);
    Bytes bytes = MakeTiff(notAscii);
    const std::size_t ifd0Entries = 2;
    // IFD0 holds two entries here, DateTime and the Exif pointer, so the offsets in tiff_layout,
    // which count one, do not fit. The Exif IFD starts at 8 + 2 + 24 + 4 = 38.
    const std::size_t exifIfd = 8 + 2 + 12 * ifd0Entries + 4;
    // Stops the test if the layout ever changes, since the patch below would then hit some other
    // field. An entry starts after the two-byte count with its tag, and its type follows two bytes
    // later.
    ASSERT_EQ(bytes[exifIfd + 2] | bytes[exifIfd + 3] << 8, 0x9003);  // the first entry...
    Put16(bytes, exifIfd + 4, 7, true);                               // ...made UNDEFINED
    EXPECT_EQ(DateOf(bytes), MakeDate(2023, 7, 8, 9, 10, 11, 300000000));

    // An Exif IFD that cannot be read leaves IFD0's date, without the
    // sub-seconds the Exif IFD would hold.
    Bytes broken = MakeTiff(tiff(original, digitized, modified));
    // The same offset holds, as this structure has both IFD0 entries too. An entry count of 65535
    // asks for far more bytes than the file has.
    Put16(broken, exifIfd, 0xFFFF, true);
    EXPECT_EQ(DateOf(broken), MakeDate(2023, 7, 8, 9, 10, 11));
}

// The sub-second digits are a fraction: "5" is .5 and comes after "12" (.12)
// and "123" (.123); "5" and "50" are the same moment.
TEST(DateTaken, OrdersTheShotsOfOneSecondByTheirFractions) {
    const std::string date = Z("2021:03:04 05:06:07");
    struct Shot {
        std::string subSeconds;
        int nanosecond;
    };
    // The first digit counts tenths, so digits are filled up with zeros on the right to nine: "05"
    // gives 50000000 and "12" gives 120000000. Digits past the ninth are dropped without rounding,
    // which keeps twelve nines below a full second. Spaces and zeros around the digits do no harm,
    // but a single letter voids the whole text.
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
    // A bad fraction must never cost the date itself, so a date is expected for each text, if need
    // be with nanosecond 0.
    for (const Shot& shot : shots) {
        SCOPED_TRACE("\"" + shot.subSeconds + "\"");
        EXPECT_EQ(DateOfTiff(date, shot.subSeconds), MakeDate(2021, 3, 4, 5, 6, 7, shot.nanosecond));
    }

    std::vector<CalendarTime> burst;
    // Added out of order on purpose. Compared as whole numbers these would run 5, 9, 12, 123; as
    // fractions they run .12, .123, .5, .9.
    for (const char* digits : {"5", "123", "12", "9"}) burst.push_back(*DateOfTiff(date, Z(digits)));
    // The next second with a small fraction must still come last, which shows that the second
    // outweighs the nanosecond.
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
    // Each value raises one field and has lower fields no greater than those of base, for example
    // 13:00:00 against 12:30:30. A comparison that let a lower field decide too early would fail
    // on one of them.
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
    // Equal values must be equal under ==, <= and >= but not under <, the strictness that
    // std::sort relies on.
    EXPECT_TRUE(base == MakeDate(2021, 6, 15, 12, 30, 30, 500));
    EXPECT_TRUE(base <= base && base >= base && !(base < base));
}

}  // namespace
