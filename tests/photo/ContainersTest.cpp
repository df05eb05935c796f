#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SampleFiles.h"

namespace {

const Bytes kTiffLittle = MakeTiff(SampleTiffParts(true));
const Bytes kTiffBig = MakeTiff(SampleTiffParts(false));

TEST(DateTaken, ReadsTheDateFromEveryContainer) {
    for (const NamedFile& file : SampleFilesWithTheDate()) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(DateOf(file.bytes), kSampleDate);
    }
}

TEST(DateTaken, ReadsTheDateThroughShortReads) {
    for (const NamedFile& file : SampleFilesWithTheDate()) {
        SCOPED_TRACE(file.name);
        TestFile source(file.bytes);
        source.LimitReads(1000);
        CalendarTime date;
        ASSERT_TRUE(ReadDateTaken(source, date));
        EXPECT_EQ(date, kSampleDate);
    }
}

// One read of the first 64 KB covers a file whose Exif data lies in them;
// the rest costs a few small reads, never the file's whole size.
TEST(DateTaken, ReadsLittleOfTheFile) {
    for (const NamedFile& file : SampleFilesWithTheDate()) {
        SCOPED_TRACE(file.name);
        TestFile source(file.bytes);
        source.Put(file.bytes.size() + 50000000, {0});  // 50 MB of image data after it
        CalendarTime date;
        ASSERT_TRUE(ReadDateTaken(source, date));
        if (file.name.find("beyond") == std::string::npos && file.name.find("after 1 MB") == std::string::npos) {
            EXPECT_EQ(source.reads, 1);
        } else {
            EXPECT_LE(source.reads, 3);
        }
        EXPECT_LE(source.bytesRead, 64u * 1024 + 4096);
    }
}

// A PNG whose image data are IDAT chunks of the lengths given (zeros),
// followed by an eXIf chunk of tiff (none when empty) and IEND.
TestFile PngOfImageChunks(const std::vector<std::uint32_t>& lengths, const Bytes& tiff) {
    TestFile file(Join({Text("\x89PNG\r\n\x1A\n"), PngChunk("IHDR", Bytes(13, 0))}));
    std::uint64_t at = 33;
    for (const std::uint32_t length : lengths) {
        ByteWriter header(false);
        file.Put(at, header.U32(length).Add(Text("IDAT")).bytes());
        at += 12 + std::uint64_t{length};
    }
    if (!tiff.empty()) {
        file.Put(at, PngChunk("eXIf", tiff));
        at += 12 + tiff.size();
    }
    file.Put(at, PngChunk("IEND", {}));
    return file;
}

std::vector<std::uint32_t> Lengths(std::initializer_list<std::pair<std::size_t, std::uint32_t>> runs) {
    std::vector<std::uint32_t> lengths;
    for (const auto& [count, length] : runs) lengths.insert(lengths.end(), count, length);
    return lengths;
}

// An eXIf chunk after the image data is reached by the chunks' lengths: a
// chunk header beyond the first 64 KB costs one read of 4 KB, a run of IDAT
// chunks of one length is passed in about 2 log2(n) of them, and the walk
// gives up after 64, however many chunks follow.
TEST(DateTaken, WalksAPngsImageDataInBoundedReads) {
    constexpr int kMostReads = 1 + 64;
    constexpr std::uint64_t kMostBytes = 64 * 1024 + 64 * 4096;
    std::vector<std::uint32_t> uneven;  // no two chunks of one length in a row
    for (std::uint32_t i = 0; i < 100000; ++i) uneven.push_back(8192 + i % 2);
    struct Case {
        std::string name;
        std::vector<std::uint32_t> lengths;
        bool found;
        int mostReads;
    };
    const std::vector<Case> cases = {
        {"one chunk of 2 GB", Lengths({{1, 0x7FFFFFFF}}), true, 2},
        {"3 chunks of 2 GB", Lengths({{3, 0x7FFFFFFF}}), true, 6},
        {"156 chunks of 32 KB and a short one", Lengths({{156, 32768}, {1, 453}}), true, 20},
        {"100000 chunks of 8 KB", Lengths({{100000, 8192}}), true, 1 + 2 * 17 + 2},
        {"100000 chunks of 1 KB", Lengths({{100000, 1024}}), true, 1 + 2 * 17 + 2},
        {"runs of 8 KB broken by one of 4 KB", Lengths({{1000, 8192}, {1, 4096}, {1000, 8192}, {1, 100}}), true, 50},
        {"60 chunks of 8 KB and 8 KB + 1 by turns", {uneven.begin(), uneven.begin() + 60}, true, kMostReads},
        {"100000 chunks of 8 KB and 8 KB + 1 by turns", uneven, false, kMostReads},
    };
    for (const Case& c : cases) {
        for (const bool withExif : {true, false}) {
            SCOPED_TRACE(c.name + (withExif ? "" : ", no Exif"));
            TestFile file = PngOfImageChunks(c.lengths, withExif ? kTiffBig : Bytes{});
            CalendarTime date;
            EXPECT_EQ(ReadDateTaken(file, date), withExif && c.found);
            if (withExif && c.found) {
                EXPECT_EQ(date, kSampleDate);
            }
            EXPECT_LE(file.reads, c.mostReads);
            EXPECT_LE(file.bytesRead, kMostBytes);
        }
    }
    // The uneven chunks take every read the walk has.
    TestFile spent = PngOfImageChunks(uneven, {});
    CalendarTime date;
    EXPECT_FALSE(ReadDateTaken(spent, date));
    EXPECT_EQ(spent.reads, kMostReads);
}

TEST(DateTaken, FindsNoDateWhereThereIsNoExifDate) {
    TiffParts noDate;
    noDate.date = std::string("2021:03:04 05:06:07\0", 20);
    Bytes notAscii = MakeTiff(noDate);
    Put16(notAscii, 8 + tiff_layout::kExifIfd + 4, 7, true);  // DateTimeOriginal of type UNDEFINED
    Bytes otherTag = MakeTiff(noDate);
    Put16(otherTag, 8 + tiff_layout::kExifIfd + 2, 0x9010, true);  // OffsetTime, no date
    Bytes noPointer = MakeTiff(noDate);
    Put16(noPointer, 8 + 2, 0x0100, true);  // IFD0 without the Exif pointer

    const std::vector<NamedFile> files = {
        {"empty", {}},
        {"one byte", {0xFF}},
        {"text", Text("2021:03:04 05:06:07 is when it was taken")},
        {"GIF", Text("GIF89a\x01\x00\x01\x00")},
        {"JPEG without APP1", Jpeg({JpegSegment(0xDB, Bytes(65, 0))})},
        {"JPEG with XMP only", Jpeg({JpegSegment(0xE1, Text("http://ns.adobe.com/xap/1.0/"))})},
        {"JPEG, Exif after the start of scan", Join({Jpeg({}), ExifApp1(kTiffLittle)})},
        {"JPEG, Exif after the end of image", Join({{0xFF, 0xD8, 0xFF, 0xD9}, ExifApp1(kTiffLittle)})},
        {"JPEG, APP1 \"Exif\" without its zeros", Jpeg({JpegSegment(0xE1, Join({Text("Exif"), kTiffLittle}))})},
        {"PNG without eXIf", Png({PngChunk("tEXt", Text("a\0b"))})},
        {"PNG, eXIf after IEND", Join({Png({}), PngChunk("eXIf", kTiffLittle)})},
        {"WebP without EXIF", Webp({RiffChunk("VP8 ", Bytes(20, 1)), RiffChunk("XMP ", Text("<x/>"))})},
        {"HEIF without an Exif item", MakeHeif(kTiffBig, HeifWith([](HeifParts& s) { s.exifItemListed = false; }))},
        {"HEIF, infe 1 has no item types", MakeHeif(kTiffBig, HeifWith([](HeifParts& s) { s.infeVersion = 1; }))},
        {"MP4 without meta", Join({Box("ftyp", Text("isom\0\0\0\0isom")), Box("moov", Bytes(100, 0))})},
        {"TIFF without the Exif pointer", noPointer},
        {"Exif IFD without a date", otherTag},
        {"DateTimeOriginal not ASCII", notAscii},
        {"TIFF with a wrong magic", MakeTiff(SampleTiffParts(true, "XX"))},
    };
    for (const NamedFile& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(DateOf(file.bytes), std::nullopt);
    }
}

TEST(DateTaken, LeavesTheDateAsItWasWhenThereIsNone) {
    TestFile source(Jpeg({}));
    CalendarTime date = kSampleDate;
    EXPECT_FALSE(ReadDateTaken(source, date));
    EXPECT_EQ(date, kSampleDate);
}

}  // namespace
