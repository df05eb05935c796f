#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CraftedMedia.h"
#include "MovieDate.h"

// Videos, CR3 and RAF files: where each keeps its date, and what hostile
// boxes and headers cost.

namespace {

const Bytes kTiff = MakeTiff({});
const CalendarTime kTaken = MakeDate(2021, 3, 4, 5, 6, 7);

Bytes Patched32(Bytes bytes, std::size_t at, std::uint32_t value) {
    Put32(bytes, at, value, false);
    return bytes;
}

struct MediaCase {
    std::string name;
    Bytes bytes;
    std::optional<CalendarTime> expected;
};

void ExpectEachCase(const std::vector<MediaCase>& cases) {
    for (const MediaCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestFile file(c.bytes);
        CalendarTime date;
        const bool found = ReadDateTaken(file, date);
        EXPECT_EQ(found ? std::optional<CalendarTime>(date) : std::nullopt, c.expected);
        EXPECT_LE(file.reads, 8);
        EXPECT_LE(file.bytesRead, 2u * 64 * 1024);
    }
}

MovieParts Created(std::uint64_t time, unsigned version = 0) {
    MovieParts parts;
    parts.creationTime = time;
    parts.mvhdVersion = version;
    return parts;
}

MovieParts AppleDated(const std::string& text, std::uint64_t created = MovieTime(2020, 1, 1, 0, 0, 0)) {
    MovieParts parts = Created(created);
    parts.appleDate = text;
    return parts;
}

// The test files' machine is one hour east of UTC.
TEST(MovieDate, ShowsTheMovieHeadersMomentOnThisMachinesClock) {
    ExpectEachCase({
        {"mvhd version 0", MakeMovie(Created(MovieTime(2021, 3, 4, 4, 6, 7))), kTaken},
        {"mvhd version 1", MakeMovie(Created(MovieTime(2021, 3, 4, 4, 6, 7), 1)), kTaken},
        {"movie box first", MakeMovie(Created(MovieTime(2021, 3, 4, 4, 6, 7)), "isom", false), kTaken},
        {"3GP", MakeMovie(Created(MovieTime(2021, 3, 4, 4, 6, 7)), "3gp4"), kTaken},
        {"MOV without ftyp", Join({Box("wide", {}), Box("mdat", Bytes(50, 1)), MovieBox(Created(MovieTime(2021, 3, 4, 4, 6, 7)))}),
         kTaken},
        {"the day before in UTC", MakeMovie(Created(MovieTime(1999, 12, 31, 23, 30, 0))), MakeDate(2000, 1, 1, 0, 30, 0)},
        {"1904 itself", MakeMovie(Created(1)), MakeDate(1904, 1, 1, 1, 0, 1)},
        {"a 64-bit time past 9999", MakeMovie(Created(MovieTime(9999, 12, 31, 23, 59, 59) + 1, 1)), std::nullopt},
        {"creation time 0: no date", MakeMovie(Created(0)), std::nullopt},
        {"mvhd of version 2", [] { Bytes b = MakeMovie(Created(MovieTime(2021, 3, 4, 4, 6, 7))); b[1000 + 24 + 8 + 16] = 2; return b; }(),
         std::nullopt},
        {"no mvhd", Join({FileType("isom"), Box("moov", Box("trak", Bytes(20, 0)))}), std::nullopt},
        {"no moov", Join({FileType("isom"), Box("mdat", Bytes(20, 0))}), std::nullopt},
    });
}

TEST(MovieDate, PrefersApplesCreationDateAsWritten) {
    ExpectEachCase({
        {"with offset +0100", MakeMovie(AppleDated("2021-03-04T05:06:07+0100")), kTaken},
        {"with offset -05:00", MakeMovie(AppleDated("2021-03-04T05:06:07-05:00")), kTaken},
        {"in UTC", MakeMovie(AppleDated("2021-03-04T05:06:07Z")), kTaken},
        {"without offset", MakeMovie(AppleDated("2021-03-04T05:06:07")), kTaken},
        {"with a fraction", MakeMovie(AppleDated("2021-03-04T05:06:07.5+02")), MakeDate(2021, 3, 4, 5, 6, 7, 500000000)},
        {"without mvhd time", MakeMovie(AppleDated("2021-03-04T05:06:07+0100", 0)), kTaken},
        {"behind a large track", [] { MovieParts p = AppleDated("2021-03-04T05:06:07+0100"); p.trackSize = 300000; return MakeMovie(p); }(),
         kTaken},
        // A text that is no date leaves the movie header's.
        {"Exif layout", MakeMovie(AppleDated("2021:03:04 05:06:07")), MakeDate(2020, 1, 1, 1, 0, 0)},
        {"30 February", MakeMovie(AppleDated("2021-02-30T05:06:07+0100")), MakeDate(2020, 1, 1, 1, 0, 0)},
        {"a broken offset", MakeMovie(AppleDated("2021-03-04T05:06:07+1")), MakeDate(2020, 1, 1, 1, 0, 0)},
        {"trailing text", MakeMovie(AppleDated("2021-03-04T05:06:07+0100 x")), MakeDate(2020, 1, 1, 1, 0, 0)},
        {"longer than a date", MakeMovie(AppleDated("2021-03-04T05:06:07" + std::string(60, '0'))),
         MakeDate(2020, 1, 1, 1, 0, 0)},
    });
}

TEST(MovieDate, ParsesIsoDatesAndTimes) {
    struct Case {
        const char* text;
        std::optional<CalendarTime> expected;
    };
    const Case cases[] = {
        {"2024-02-29T23:59:59+14:00", MakeDate(2024, 2, 29, 23, 59, 59)},
        {"2023-02-29T10:00:00Z", std::nullopt},
        {"2021-03-04T05:06:07.123456789123Z", MakeDate(2021, 3, 4, 5, 6, 7, 123456789)},
        {"2021-03-04T05:06:07.Z", std::nullopt},
        {"2021-03-04 05:06:07", std::nullopt},
        {"2021-03-04T05:06", std::nullopt},
        {"2021-03-04T05:06:07+15:00", std::nullopt},
        {"2021-03-04T05:06:07+01:60", std::nullopt},
        {"2021-03-04T05:06:07+01:0", std::nullopt},
        {"2021-03-04T24:00:00Z", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CalendarTime date;
        const bool parsed = photo::ParseIsoDateTime(c.text, date);
        EXPECT_EQ(parsed ? std::optional<CalendarTime>(date) : std::nullopt, c.expected);
    }
}

// A movie box after gigabytes of media data is reached by box headers: the
// first 64 KB, then one small read for each box header beyond them.
TEST(MovieDate, ReachesAMovieBoxAtTheEndOfALargeFileInAFewSmallReads) {
    const std::uint64_t mediaSize = 5ull << 30;
    const Bytes ftyp = FileType("mp42");
    ByteWriter media(false);
    media.U32(1).Add(Text("mdat")).U64(mediaSize);
    const Bytes movie = MovieBox(AppleDated("2021-03-04T05:06:07+0100"));
    const std::uint64_t moovAt = ftyp.size() + mediaSize;
    TestFile file(moovAt + movie.size(), {{0, Join({ftyp, media.bytes()})}, {moovAt, movie}});
    CalendarTime date;
    ASSERT_TRUE(ReadDateTaken(file, date));
    EXPECT_EQ(date, kTaken);
    EXPECT_LE(file.reads, 3);
    EXPECT_LE(file.bytesRead, 64u * 1024 + 2 * 4096);

    // Media data up to the end: no movie box after it, and nothing read of it.
    TestFile toTheEnd(5ull << 30, {{0, Join({ftyp, {0, 0, 0, 0}, Text("mdat")})}});
    EXPECT_FALSE(ReadDateTaken(toTheEnd, date));
    EXPECT_EQ(toTheEnd.reads, 1);
}

TEST(CanonRaw, ReadsTheExifIfdOfCmt2) {
    TiffParts other;
    other.date = std::string("1999:09:09 09:09:09\0", 20);
    Bytes noUuid = MakeCr3(kTiff, ExifIfdFirst({}));
    noUuid[24 + 8 + 8] ^= 0xFF;  // another uuid: a movie then, dated by its empty mvhd
    ExpectEachCase({
        {"CMT2", MakeCr3(kTiff, ExifIfdFirst({})), kTaken},
        // CMT1's structure holds the date only through IFD0's pointer.
        {"CMT2 read as its own Exif IFD", MakeCr3(MakeTiff(other), ExifIfdFirst({})), kTaken},
        {"CMT2 as a whole TIFF with an Exif pointer", MakeCr3(kTiff, kTiff), std::nullopt},
        {"no CMT2", MakeCr3(kTiff, {}), std::nullopt},
        {"another uuid", noUuid, std::nullopt},
    });
}

TEST(Raf, ReadsTheExifOfItsEmbeddedJpeg) {
    const Bytes jpeg = Jpeg({ExifApp1(kTiff)});
    const Bytes raf = MakeRaf(jpeg);
    ExpectEachCase({
        {"RAF", raf, kTaken},
        {"JPEG offset past the end", Patched32(raf, kRafJpegOffsetField, 0xFFFFFF00), std::nullopt},
        {"JPEG offset into the header", Patched32(raf, kRafJpegOffsetField, 40), std::nullopt},
        {"JPEG offset off its start", Patched32(raf, kRafJpegOffsetField, 161), std::nullopt},
        {"JPEG length ending before the Exif data", Patched32(raf, kRafJpegOffsetField + 4, 20), std::nullopt},
        {"header cut before the offset", Bytes(raf.begin(), raf.begin() + 86), std::nullopt},
    });
}

}  // namespace
