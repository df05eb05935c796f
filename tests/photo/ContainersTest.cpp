#include <gtest/gtest.h>

#include <string>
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
        {"PNG, eXIf after the image data", Join({Png({}), PngChunk("eXIf", kTiffLittle)})},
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
