/*
 * Media files are built in memory, mostly by helpers that take a set of parts, and handed to the
 * date reader, whose answer is compared with a fixed date or with none. Most tests pass a table of
 * name, bytes and expected date to ExpectEachCase; the tests that count reads or cut a file short
 * drive a TestFile themselves. A movie can carry two dates, Apple's text and the movie header's
 * time, and the crafted movies give them different values, so the result shows which one was used.
 * Damaged variants come from patching single fields at computed offsets, which ties those cases to
 * the exact layout the helpers write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CraftedMedia.h"
#include "DateCases.h"
#include "IsoBoxes.h"
#include "MovieDate.h"

// Videos, CR3 and RAF files: where each keeps its date, and what hostile
// boxes and headers cost.

namespace {

// The Canon and RAF cases expect kTaken from this default TIFF, so the default date in TiffParts
// and kTaken have to stay equal.
const Bytes kTiff = MakeTiff({});
const CalendarTime kTaken = MakeDate(2021, 3, 4, 5, 6, 7);

// Takes its bytes by value, so one intact file can serve many cases. The value is written
// big-endian, as box sizes and the RAF header fields are.
Bytes Patched32(Bytes bytes, std::size_t at, std::uint32_t value) {
    Put32(bytes, at, value, false);
    return bytes;
}

// A version 0 header has 32 bits for the time; moments beyond that need version 1, which has 64.
MovieParts Created(std::uint64_t time, unsigned version = 0) {
    MovieParts parts;
    parts.creationTime = time;
    parts.mvhdVersion = version;
    return parts;
}

// Unless told otherwise the header says midnight UTC on 1 January 2020, shown as 01:00 on the test
// clock. A result of 2020-01-01 01:00:00 therefore means that Apple's text was passed over.
MovieParts AppleDated(const std::string& text, std::uint64_t created = MovieTime(2020, 1, 1, 0, 0, 0)) {
    MovieParts parts = Created(created);
    parts.appleDate = text;
    return parts;
}

// The test files' machine is one hour east of UTC.
TEST(MovieDate, ShowsTheMovieHeadersMomentOnThisMachinesClock) {
    // The header counts seconds from 1904 in UTC, so 04:06:07 must come out as 05:06:07. Time 0
    // means no date, which is why the 1904 case uses 1 and expects 01:00:01. The index patched for
    // version 2 adds up a 24-byte ftyp, an mdat of 8 + 1000 bytes and the 8-byte headers of moov
    // and mvhd, and so lands on the version byte.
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
    // The offset has to be well formed but is never applied: +0100, -05:00 and Z all give
    // 05:06:07, the time on the clock where the video was taken. The large track of 300000 bytes
    // pushes Apple's date out of the first 64 KB.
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
    // The accepted and refused offsets bracket the limits: +14:00 passes, +15:00 and 60 minutes do
    // not. Fraction digits after the ninth are dropped, as nanoseconds hold no more, while a point
    // without digits is refused.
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
        // The date is looked at only after a successful parse; what a failed one leaves in it is
        // not tested.
        EXPECT_EQ(parsed ? std::optional<CalendarTime>(date) : std::nullopt, c.expected);
    }
}

// A movie box after gigabytes of media data is reached by box headers: the
// first 64 KB, then one small read for each box header beyond them.
TEST(MovieDate, ReachesAMovieBoxAtTheEndOfALargeFileInAFewSmallReads) {
    const std::uint64_t mediaSize = 5ull << 30;
    const Bytes ftyp = FileType("mp42");
    ByteWriter media(false);
    // 5 GB do not fit a 32-bit size, so the size field holds 1 and the real size follows the type
    // in 64 bits. That size counts the 16 header bytes too, so the movie box begins at exactly
    // ftyp.size() + mediaSize.
    media.U32(1).Add(Text("mdat")).U64(mediaSize);
    const Bytes movie = MovieBox(AppleDated("2021-03-04T05:06:07+0100"));
    const std::uint64_t moovAt = ftyp.size() + mediaSize;
    // Only the two ends of the file are given bytes, so the test does not have to hold gigabytes.
    TestFile file(moovAt + movie.size(), {{0, Join({ftyp, media.bytes()})}, {moovAt, movie}});
    CalendarTime date;
    ASSERT_TRUE(ReadDateTaken(file, date));
    EXPECT_EQ(date, kTaken);
    EXPECT_LE(file.reads, 3);
    // The bound is 65536 + 2 * 4096 = 73728 bytes, which leaves room for two small reads after the
    // first.
    EXPECT_LE(file.bytesRead, 64u * 1024 + 2 * 4096);

    // Media data up to the end: no movie box after it, and nothing read of it.
    TestFile toTheEnd(5ull << 30, {{0, Join({ftyp, {0, 0, 0, 0}, Text("mdat")})}});
    EXPECT_FALSE(ReadDateTaken(toTheEnd, date));
    // Size 0 means the box runs to the end of the file, so the first read already settles that
    // nothing follows.
    EXPECT_EQ(toTheEnd.reads, 1);
}

// The date reader keeps its buffers from one file to the next: a file cut
// short, read after a whole one of the same layout, sees only its own bytes.
TEST(MovieDate, ACutFileReadAfterAWholeOneFindsNothingOfIt) {
    // 200 KB of media data put the movie box beyond the first 64 KB, so later reads are tested as
    // well as the first.
    const Bytes whole = MakeMovie(AppleDated("2021-03-04T05:06:07+0100"), "isom", true, 200 * 1024);
    const std::size_t moovAt = whole.size() - MovieBox(AppleDated("2021-03-04T05:06:07+0100")).size();
    const Bytes text = Text("2021-03-04T");
    const std::size_t dateAt =
        static_cast<std::size_t>(std::search(whole.begin(), whole.end(), text.begin(), text.end()) - whole.begin());
    // A failed search yields whole.size(), and the cuts below would then be meaningless.
    ASSERT_LT(dateAt, whole.size());
    CalendarTime date;
    // Cut in the head, at the movie box's header, in Apple's date (which
    // leaves the movie header's moment, one hour east of UTC).
    const std::pair<std::size_t, std::optional<CalendarTime>> cuts[] = {
        {40 * 1024, std::nullopt}, {moovAt + 8, std::nullopt}, {dateAt + 5, MakeDate(2020, 1, 1, 1, 0, 0)}};
    for (const auto& [cut, expected] : cuts) {
        SCOPED_TRACE(cut);
        // The whole file is read again before each cut, so that the buffers hold its date each
        // time.
        TestFile first(whole);
        ASSERT_TRUE(ReadDateTaken(first, date));
        EXPECT_EQ(date, kTaken);
        TestFile cutShort(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        // The cut file still claims its full size. The reader therefore goes to the old offsets
        // and gets short reads, and bytes left over from the first file would show up as kTaken.
        cutShort.ReportSize(whole.size());
        const bool found = ReadDateTaken(cutShort, date);
        EXPECT_EQ(found ? std::optional<CalendarTime>(date) : std::nullopt, expected);
    }
}

TEST(CanonRaw, ReadsTheExifIfdOfCmt2) {
    TiffParts other;
    // The length of 20 keeps the closing NUL, which belongs to an Exif date; building the string
    // from the literal alone would stop before it.
    other.date = std::string("1999:09:09 09:09:09\0", 20);
    // CMT1 is IFD0: its DateTime stands in where CMT2 holds no date.
    TiffParts ifd0Only;
    ifd0Only.date = "";
    ifd0Only.modified = std::string("2021:03:04 05:06:07\0", 20);
    TiffParts noDate;
    noDate.date = "";
    TiffParts ifd0Other;
    ifd0Other.modified = other.date;
    Bytes noUuid = MakeCr3(kTiff, ExifIfdFirst({}));
    // 24 bytes of ftyp and the 8-byte headers of moov and uuid come first, so index 40 is the
    // first byte of the uuid itself.
    noUuid[24 + 8 + 8] ^= 0xFF;  // another uuid: a movie then, dated by its empty mvhd
    // CMT2's first IFD is taken as the Exif IFD and no pointer in it is followed, so a whole TIFF
    // there gives no date. A date that CMT1 holds behind its own Exif pointer does not count
    // either; only its DateTime does.
    ExpectEachCase({
        {"CMT2", MakeCr3(kTiff, ExifIfdFirst({})), kTaken},
        // CMT1's structure holds the date only through IFD0's pointer.
        {"CMT2 read as its own Exif IFD", MakeCr3(MakeTiff(other), ExifIfdFirst({})), kTaken},
        {"CMT2 as a whole TIFF with an Exif pointer", MakeCr3(kTiff, kTiff), std::nullopt},
        {"no CMT2", MakeCr3(kTiff, {}), std::nullopt},
        {"IFD0's DateTime of CMT1, CMT2 without a date", MakeCr3(MakeTiff(ifd0Only), ExifIfdFirst(noDate)), kTaken},
        {"IFD0's DateTime of CMT1, no CMT2", MakeCr3(MakeTiff(ifd0Only), {}), kTaken},
        {"CMT2's DateTimeOriginal before CMT1's DateTime", MakeCr3(MakeTiff(ifd0Other), ExifIfdFirst({})), kTaken},
        {"another uuid", noUuid, std::nullopt},
    });
}

TEST(Raf, ReadsTheExifOfItsEmbeddedJpeg) {
    const Bytes jpeg = Jpeg({ExifApp1(kTiff)});
    const Bytes raf = MakeRaf(jpeg);
    // The length field stands 4 bytes after the offset field. With an offset of 0xFFFFFF00, adding
    // a length of 256 or more in 32 bits would wrap round to a small, plausible end.
    ExpectEachCase({
        {"RAF", raf, kTaken},
        {"JPEG offset past the end", Patched32(raf, kRafJpegOffsetField, 0xFFFFFF00), std::nullopt},
        {"JPEG offset into the header", Patched32(raf, kRafJpegOffsetField, 40), std::nullopt},
        {"JPEG offset off its start", Patched32(raf, kRafJpegOffsetField, 161), std::nullopt},
        {"JPEG length ending before the Exif data", Patched32(raf, kRafJpegOffsetField + 4, 20), std::nullopt},
        {"header cut before the offset", Bytes(raf.begin(), raf.begin() + 86), std::nullopt},
    });
}

// Writes a header alone, with whatever size the case wants, whether or not it matches the bytes
// that follow. A real size counts these 8 bytes, 0 means up to the end, and 1 announces a 64-bit
// size.
Bytes BoxHeader(std::uint32_t size, const char* type) {
    ByteWriter out(false);
    out.U32(size).Add(Text(type));
    return out.bytes();
}

// Each yields no date or the one it really holds, within the bound of reads.
TEST(HostileMedia, BoxSizes) {
    const Bytes ftyp = FileType("isom");
    const Bytes movie = MovieBox(AppleDated("2021-03-04T05:06:07+0100"));
    const Bytes video = Join({ftyp, movie});
    ByteWriter largeMoov(false);
    // The old 8-byte header is left out and a 16-byte one put before the same contents. Adding a
    // size of 2^64-1 to the box's position would overflow, so it has to be cut to the end of the
    // file.
    largeMoov.U32(1).Add(Text("moov")).U64(~0ull).Add(Bytes(movie.begin() + 8, movie.end()));
    ByteWriter smallLarge(false);
    // 15 is one less than the 16 bytes this header itself takes, so the box cannot be stepped
    // over.
    smallLarge.U32(1).Add(Text("free")).U64(15);
    Bytes nested = movie;
    // Each turn wraps everything so far in another box that can hold boxes. The date is still in
    // there, but the search must end without descending to it.
    for (int i = 0; i < 2000; ++i) nested = Box(i % 2 ? "udta" : "meta", nested);
    // Sizes that are too large are cut and the date is still found; sizes too small for their own
    // header end the walk. For the mvhd of ones, 0x01010101 is 16843009 s, or 194 days and
    // 22:36:49, which is 13 July 1904 in UTC, plus the hour of the test clock.
    ExpectEachCase({
        {"moov of size 0: up to the end", Join({ftyp, Patched32(movie, 0, 0)}), kTaken},
        {"moov of 64-bit size 2^64-1", Join({ftyp, largeMoov.bytes()}), kTaken},
        {"moov claiming 4 GB", Join({ftyp, Patched32(movie, 0, 0xFFFFFFFF)}), kTaken},
        {"box of size 1 and a 64-bit size 15", Join({ftyp, smallLarge.bytes(), movie}), std::nullopt},
        {"box of size 7", Join({ftyp, BoxHeader(7, "free"), movie}), std::nullopt},
        {"box of size 1 cut in its 64-bit size", Join({ftyp, BoxHeader(1, "free"), Bytes(4, 0)}), std::nullopt},
        {"media data up to the end before moov", Join({ftyp, BoxHeader(0, "mdat"), movie}), std::nullopt},
        {"mvhd of 4 bytes", Join({ftyp, Box("moov", Box("mvhd", {0, 0, 0, 0}))}), std::nullopt},
        // A box passing the end of what encloses it is cut there: its bytes say 0x01010101 s after 1904.
        {"mvhd claiming past moov", Join({ftyp, Box("moov", Patched32(FullBox("mvhd", 0, Bytes(96, 1)), 0, 4000))}),
         MakeDate(1904, 7, 13, 23, 36, 49)},
        {"uuid box of 3 bytes in moov", Join({ftyp, Box("moov", Box("uuid", {0x85, 0xc0, 0xb6}))}), std::nullopt},
        {"2000 boxes nested", Join({ftyp, Box("moov", nested)}), std::nullopt},
    });
}

TEST(HostileMedia, AppleKeys) {
    const Bytes video = MakeMovie(AppleDated("2021-03-04T05:06:07+0100"));
    const CalendarTime movieHeaders = MakeDate(2020, 1, 1, 1, 0, 0);
    // The type stands 4 bytes into a box, so stepping back 4 gives the box's start, where its size
    // is.
    const auto at = [&](const char* code) {
        return static_cast<std::size_t>(std::search(video.begin(), video.end(), code, code + 4) - video.begin()) - 4;
    };
    const std::size_t keys = at("keys");
    // The 16 are the box header, version and flags, and the count, which is why the count is
    // patched at keys + 12. Each key then has 8 bytes of size and namespace before its name.
    const std::size_t secondKey = keys + 16 + 8 + 24;  // after the count and "com.apple.quicktime.make"
    // Past the ilst header, the first item takes 8 bytes of header, 8 of its data box's header, 8
    // of type and locale, and 6 of text. In the second item the data box is thus at +8 and its
    // type at +16.
    const std::size_t dateItem = at("ilst") + 8 + 8 + 8 + 8 + 6;  // the second item, after the first
    // A data box that claims too much is cut at its item, so the text survives. A keys box that
    // claims too much swallows the ilst behind it, and the date falls back to the movie header's.
    ExpectEachCase({
        {"2^32-1 keys", Patched32(video, keys + 12, 0xFFFFFFFF), kTaken},
        {"key of size 7", Patched32(video, secondKey, 7), movieHeaders},
        {"key passing the keys box", Patched32(video, secondKey, 0xFFFFFF00), movieHeaders},
        {"date item's data claiming 4 GB", Patched32(video, dateItem + 8, 0xFFFFFFFF), kTaken},
        {"date item's data of 7 bytes", Patched32(video, dateItem + 8, 7), movieHeaders},
        {"date item's data not UTF-8", Patched32(video, dateItem + 16, 13), movieHeaders},
        {"keys box claiming 4 GB", Patched32(video, keys, 0xFFFFFFFF), movieHeaders},
    });
}

// However the boxes are laid out, the headers read stay within their count.
TEST(HostileMedia, ManyBoxesCostABoundedNumberOfReads) {
    const Bytes ftyp = FileType("isom");
    const Bytes movie = MovieBox(AppleDated("2021-03-04T05:06:07+0100"));
    std::map<std::uint64_t, Bytes> spread = {{0, ftyp}};
    std::uint64_t at = ftyp.size();
    // The headers lie 100000 bytes apart, so no read of 4 KB can serve two of them.
    for (int i = 0; i < 1000; ++i, at += 100000) spread[at] = BoxHeader(100000, "free");
    spread[at] = movie;
    TestFile far(at + movie.size(), spread);
    CalendarTime date;
    // The movie box does hold a date, but the allowance of headers runs out before the walk gets
    // there.
    EXPECT_FALSE(ReadDateTaken(far, date));
    // The first 64 KB, the walk for a HEIF's top-level meta (64 boxes), then the walk for moov.
    constexpr int kHeaders = 64 + photo::IsoFile::kMaxBoxHeaders;
    EXPECT_LE(far.reads, 1 + kHeaders);
    EXPECT_LE(far.bytesRead, 64u * 1024 + kHeaders * 4096u);

    Bytes close = ftyp;
    const Bytes empty = BoxHeader(8, "free");
    // Here the 8-byte boxes touch, and one read of 4 KB covers 512 of them. The walk must still
    // give up, because the allowance counts headers and not reads.
    for (int i = 0; i < 100000; ++i) close.insert(close.end(), empty.begin(), empty.end());
    TestFile closeFile(Join({close, movie}));
    EXPECT_FALSE(ReadDateTaken(closeFile, date));
    EXPECT_LE(closeFile.reads, 3);
}

}  // namespace
