/*
 * Builds the list of named files that the tests read, each holding the same date in a different
 * container or layout. SampleTiffParts gives the common description of the TIFF data;
 * SampleFilesWithTheDate varies copies of it and of the movie parts, then passes them to the
 * builder for each format. Two plain TIFF blocks, one in each byte order, are made once at
 * start-up and shared by many of the entries. The expected date stands beside them as a constant,
 * so a change to the date texts has to be made there too.
 */
#include "SampleFiles.h"

#include <utility>
#include "CraftedMedia.h"

namespace {

const Bytes kTiffLittle = MakeTiff(SampleTiffParts(true));
const Bytes kTiffBig = MakeTiff(SampleTiffParts(false));
// The length is given because the text ends in two zero bytes; taken as a plain C string it would
// stop after four letters.
const Bytes kExifHeader = Text(std::string("Exif\0\0", 6));

}  // namespace

// The last argument is in nanoseconds and matches the digits "25" that SampleTiffParts writes:
// 0.25 s is 250000000 ns.
const CalendarTime kSampleDate = MakeDate(2021, 3, 4, 5, 6, 7, 250000000);

TiffParts SampleTiffParts(bool little, std::string magic) {
    TiffParts parts;
    parts.little = little;
    parts.magic = std::move(magic);
    // Three bytes: two digits and the terminating zero, which Exif counts as part of a text value.
    parts.subSeconds = std::string("25\0", 3);
    return parts;
}

std::vector<NamedFile> SampleFilesWithTheDate() {
    TiffParts farIfds = SampleTiffParts(true);
    farIfds.ifd0 = 1000000;  // after the image data, as many TIFF writers put it
    TiffParts digitizedOnly = SampleTiffParts(false);
    // The date and its sub-seconds have to move together, or the file would no longer give the
    // quarter second with its date.
    std::swap(digitizedOnly.date, digitizedOnly.digitized);
    std::swap(digitizedOnly.subSeconds, digitizedOnly.subSecondsDigitized);
    TiffParts modifiedAfterZeros = SampleTiffParts(true);
    modifiedAfterZeros.modified = std::string("2021:03:04 05:06:07\0", 20);
    modifiedAfterZeros.subSecondsModified = std::string("25\0", 3);
    // Both preferred dates hold zeros, so the expected date can only come from modified, with the
    // sub-seconds set for it above.
    modifiedAfterZeros.date = modifiedAfterZeros.digitized = std::string("0000:00:00 00:00:00\0", 20);
    modifiedAfterZeros.subSeconds = "";
    TiffParts twoZeros = SampleTiffParts(true);
    // Nineteen characters and two zeros make 21 bytes, one more than the usual 20 of an Exif date.
    twoZeros.date = std::string("2021:03:04 05:06:07\0\0", 21);
    MovieParts apple;
    apple.creationTime = MovieTime(2020, 1, 1, 0, 0, 0);  // Apple's date wins
    apple.appleDate = "2021-03-04T05:06:07.25+0100";
    // Each movie variant is a copy of the one before, so the 2020 creation time set above is
    // carried into all three.
    MovieParts isoMeta = apple;
    isoMeta.isoMeta = true;
    isoMeta.mvhdVersion = 1;
    // The expected wall clock is the same as with +0100 above, so the time has to be taken as
    // written. Converted to a zone one hour east of UTC, 05:06:07-05:00 would become 11:06:07.
    isoMeta.appleDate = "2021-03-04T05:06:07.250-05:00";
    MovieParts userData = isoMeta;
    userData.inUserData = true;
    // A JPEG segment holds at most 65533 bytes of data, so getting past 64 KB takes two: one of
    // 65000 ends before 65536, two reach beyond 130000. In the HEIF entries, item ID 0x10002 is
    // 65538, too large for 16 bits, which is why that entry also raises the iloc and infe
    // versions.
    return {
        {"JPEG, little-endian Exif", Jpeg({ExifApp1(kTiffLittle)})},
        {"JPEG, big-endian Exif", Jpeg({ExifApp1(kTiffBig)})},
        {"JPEG, XMP APP1 and ICC APP2 first",
         Jpeg({JpegSegment(0xE1, Text("http://ns.adobe.com/xap/1.0/")), JpegSegment(0xE2, Bytes(3000, 7)),
               ExifApp1(kTiffBig)})},
        {"JPEG, fill bytes before a marker", Join({{0xFF, 0xD8, 0xFF, 0xFF}, ExifApp1(kTiffLittle)})},
        {"JPEG, Exif beyond the first 64 KB",
         Jpeg({JpegSegment(0xFE, Bytes(65000, 'c')), JpegSegment(0xFE, Bytes(65000, 'c')), ExifApp1(kTiffBig)})},
        {"TIFF, little-endian (DNG, CR2, NEF, ARW)", kTiffLittle},
        {"TIFF, big-endian", kTiffBig},
        {"TIFF, IFDs after 1 MB", MakeTiff(farIfds)},
        {"ORF, IIRO", MakeTiff(SampleTiffParts(true, "RO"))},
        {"ORF, IIRS", MakeTiff(SampleTiffParts(true, "RS"))},
        {"ORF, MMOR", MakeTiff(SampleTiffParts(false, "OR"))},
        {"RW2, IIU", MakeTiff(SampleTiffParts(true, std::string("U\0", 2)))},
        {"PNG, eXIf", Png({PngChunk("eXIf", kTiffBig)})},
        {"PNG, eXIf after text", Png({PngChunk("tEXt", Text("Comment\0x")), PngChunk("eXIf", kTiffLittle)})},
        {"PNG, eXIf after the image data", Png({}, {PngChunk("eXIf", kTiffBig)})},
        {"PNG, eXIf after a run of image data", PngWithExifAfterImageChunks(20, 1000, kTiffLittle)},
        {"PNG, eXIf after the image data and text",
         Png({PngChunk("tEXt", Text("Comment\0x"))}, {PngChunk("tIME", Bytes(7, 1)), PngChunk("eXIf", kTiffLittle)})},
        {"JPEG, DateTimeDigitized only", Jpeg({ExifApp1(MakeTiff(digitizedOnly))})},
        {"JPEG, IFD0's DateTime after zeros", Jpeg({ExifApp1(MakeTiff(modifiedAfterZeros))})},
        {"HEIF, DateTimeOriginal with two zeros", MakeHeif(MakeTiff(twoZeros), {})},
        {"WebP, EXIF", Webp({RiffChunk("VP8X", Bytes(10, 0)), RiffChunk("VP8 ", Bytes(33, 1)), RiffChunk("EXIF", kTiffBig)})},
        {"WebP, EXIF after Exif header", Webp({RiffChunk("VP8L", Bytes(5, 1)), RiffChunk("EXIF", Join({kExifHeader, kTiffLittle}))})},
        {"HEIF, iloc 0", MakeHeif(kTiffBig, {})},
        {"HEIF, iloc 1 with base offset and index",
         MakeHeif(kTiffLittle, HeifWith([](HeifParts& s) { s.ilocVersion = 1; s.offsetSize = 8; s.lengthSize = 8;
                                                      s.baseOffsetSize = 4; s.indexSize = 4; s.splitBaseOffset = true; }))},
        {"HEIF, iloc 2, 32-bit item IDs",
         MakeHeif(kTiffBig, HeifWith([](HeifParts& s) { s.ilocVersion = 2; s.infeVersion = 3; s.exifItem = 0x10002; }))},
        {"HEIF, offset only in the base offset",
         MakeHeif(kTiffBig, HeifWith([](HeifParts& s) { s.offsetSize = 0; s.baseOffsetSize = 8; }))},
        {"HEIF, length 0: up to the end", MakeHeif(kTiffBig, HeifWith([](HeifParts& s) { s.lengthSize = 0; }))},
        {"HEIF, item in idat", MakeHeif(kTiffLittle, HeifWith([](HeifParts& s) { s.ilocVersion = 1; s.inIdat = true; }))},
        {"HEIF, no Exif header", MakeHeif(kTiffBig, HeifWith([](HeifParts& s) { s.exifHeader = false; }))},
        {"HEIF, 64-bit meta size", MakeHeif(kTiffBig, HeifWith([](HeifParts& s) { s.largeSizeMeta = true; }))},
        {"HEIF, item beyond the first 64 KB", MakeHeif(kTiffBig, HeifWith([](HeifParts& s) { s.mdatPadding = 200000; }))},
        {"CR3, little-endian", MakeCr3(kTiffLittle, ExifIfdFirst(SampleTiffParts(true)))},
        {"CR3, big-endian", MakeCr3(kTiffBig, ExifIfdFirst(SampleTiffParts(false)))},
        {"RAF", MakeRaf(Jpeg({ExifApp1(kTiffBig)}))},
        {"RAF, JPEG beyond the first 64 KB", MakeRaf(Jpeg({ExifApp1(kTiffLittle)}), 100000)},
        {"MOV, Apple's creation date, movie box last", MakeMovie(apple, "qt  ")},
        {"MP4, Apple's creation date in an ISO meta, movie box first", MakeMovie(isoMeta, "isom", false)},
        {"MP4, Apple's creation date in udta/meta, as ffmpeg writes it", MakeMovie(userData, "mp42")},
        {"MP4, movie box beyond the first 64 KB", MakeMovie(apple, "mp42", true, 200000)},
    };
}

