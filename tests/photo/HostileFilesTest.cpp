/*
 * Takes well-formed photo files, damages a field or cuts them short, and checks that the reader
 * gives the right answer at small cost. Patched16 and Patched32 return changed copies, so the
 * shared kTiff and the container built around it can serve a whole table of cases. ExpectEachCase
 * reads each file and also holds it to 8 reads and 128 KiB, which makes the very long inputs tests
 * of cost as much as of result. The last test uses TestFile directly, to report false sizes and to
 * stand for a huge file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CraftedFiles.h"
#include "DateCases.h"

// Files built to mislead the reader: each must give no date (or the date it
// really holds), touch nothing outside its bytes, and cost few reads.

namespace {

// Equals the default of TiffParts::ifd0. The tiff_layout offsets count from IFD0, so this is added
// to each of them.
constexpr std::size_t kIfd0 = 8;
const Bytes kTiff = MakeTiff({});
const CalendarTime kTaken = MakeDate(2021, 3, 4, 5, 6, 7);

// Takes the bytes by value, so the caller's file stays whole and calls can be nested to change two
// fields. TIFF and RIFF fields here use the little-endian default; JPEG, PNG and ISO media fields
// need false.
Bytes Patched32(Bytes bytes, std::size_t at, std::uint32_t value, bool little = true) {
    Put32(bytes, at, value, little);
    return bytes;
}
Bytes Patched16(Bytes bytes, std::size_t at, std::uint16_t value, bool little = true) {
    Put16(bytes, at, value, little);
    return bytes;
}

TEST(HostileFiles, TiffStructure) {
    // IFD0 without the Exif pointer, its link leading back to itself or round
    // a ring of two; the Exif pointer leading to IFD0 itself.
    const Bytes withoutPointer = Patched16(kTiff, kIfd0 + 2, 0x0100);
    // Six bytes make a whole IFD without entries: a count of 0 in two bytes and a four-byte link,
    // which is why the link is patched at size + 2.
    Bytes ring = Join({withoutPointer, Bytes(6, 0)});  // a second IFD without entries...
    Put32(ring, kIfd0 + tiff_layout::kIfd0Next, static_cast<std::uint32_t>(kTiff.size()));
    Put32(ring, kTiff.size() + 2, static_cast<std::uint32_t>(kIfd0), true);  // ...linked back to IFD0
    // Eighteen bytes hold a count, one 12-byte entry and a link of 0. The entry is filled in below
    // as tag 0x8769, type 4 (LONG), count 1, and the offset of the Exif IFD already in the file, 8
    // + 18 = 26.
    Bytes chainToExif = Join({withoutPointer, Bytes(18, 0)});  // the Exif pointer in the IFD after IFD0
    Put32(chainToExif, kIfd0 + tiff_layout::kIfd0Next, static_cast<std::uint32_t>(kTiff.size()));
    Put16(chainToExif, kTiff.size(), 1, true);
    Put16(chainToExif, kTiff.size() + 2, 0x8769, true);
    Put16(chainToExif, kTiff.size() + 4, 4, true);
    Put32(chainToExif, kTiff.size() + 6, 1, true);
    Put32(chainToExif, kTiff.size() + 10, static_cast<std::uint32_t>(kIfd0 + tiff_layout::kExifIfd), true);

    const std::size_t dateCount = kIfd0 + tiff_layout::kDateCount;
    const std::size_t dateOffset = kIfd0 + tiff_layout::kDateOffset;
    const std::size_t exifIfd = kIfd0 + tiff_layout::kExifIfd;
    // Offsets and counts are tried at the edges of 32 bits. In the wrapping case, 0xFFFFFFF0 +
    // 0x20 is 0x10 when kept to 32 bits and would pass a check against the file's size. Only the
    // chain that does lead to a sound Exif IFD gives a date.
    ExpectEachCase({
        {"IFD0 linked to itself", Patched32(withoutPointer, kIfd0 + tiff_layout::kIfd0Next, kIfd0), std::nullopt},
        {"IFDs linked in a ring", ring, std::nullopt},
        {"Exif pointer in the IFD linked to IFD0", chainToExif, kTaken},
        {"Exif pointer to IFD0", Patched32(kTiff, kIfd0 + tiff_layout::kExifPointerValue, kIfd0), std::nullopt},
        {"Exif pointer to itself", Patched32(kTiff, kIfd0 + tiff_layout::kExifPointerValue, kIfd0 + 2), std::nullopt},
        {"Exif pointer past the end", Patched32(kTiff, kIfd0 + tiff_layout::kExifPointerValue, 0xFFFFFFF0), std::nullopt},
        {"Exif pointer of count 2", Patched32(kTiff, kIfd0 + 2 + 4, 2), std::nullopt},
        {"IFD0 past the end", Patched32(kTiff, 4, 0xFFFFFFFF), std::nullopt},
        {"IFD0 at the last byte", Patched32(kTiff, 4, static_cast<std::uint32_t>(kTiff.size() - 1)), std::nullopt},
        {"IFD0 with 65535 entries", Patched16(kTiff, kIfd0, 0xFFFF), std::nullopt},
        {"Exif IFD with 65535 entries", Patched16(kTiff, exifIfd, 0xFFFF), std::nullopt},
        {"Exif IFD with entries past the end", Patched16(kTiff, exifIfd, 4), std::nullopt},
        {"date past the end", Patched32(kTiff, dateOffset, 0xFFFFFFFF), std::nullopt},
        {"date running past the end", Patched32(kTiff, dateOffset, static_cast<std::uint32_t>(kTiff.size() - 10)), std::nullopt},
        {"date of count 2^32-1", Patched32(kTiff, dateCount, 0xFFFFFFFF), std::nullopt},
        {"date whose end wraps round 2^32",
         Patched32(Patched32(kTiff, dateCount, 0xFFFFFFF0), dateOffset, 0x20), std::nullopt},
        {"date of count 0", Patched32(kTiff, dateCount, 0), std::nullopt},
        {"header only", Bytes(kTiff.begin(), kTiff.begin() + 8), std::nullopt},
        {"cut in the date", Bytes(kTiff.begin(), kTiff.end() - 5), std::nullopt},
    });
}

TEST(HostileFiles, JpegSegments) {
    const Bytes jpeg = Jpeg({ExifApp1(kTiff)});
    const std::size_t app1 = 2 + 18;  // after SOI and the JFIF segment
    Bytes fills = {0xFF, 0xD8};
    // Any number of 0xFF bytes may stand before a JPEG marker, so this is a lawful start without
    // an end. The reader has to give up long before the megabyte is through.
    fills.resize(1 << 20, 0xFF);
    // The segment's length covers 60000 zeros after the TIFF data and still fits its 16-bit field.
    // Cutting the file at the end of the TIFF data leaves a length that promises far more than is
    // there.
    const Bytes longApp1 = Join({Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(app1)),
                                 ExifApp1(Join({kTiff, Bytes(60000, 0)}))});
    // Ten bytes stand before the TIFF data: marker 2, length 2 and "Exif\0\0" 6.
    const std::size_t cut = app1 + 10 + kTiff.size();
    Bytes emptyComments = {0xFF, 0xD8};
    // A segment's length counts its own two bytes, so 2 means an empty comment. At 4 bytes each
    // they fill 400000 bytes, over three times what ExpectEachCase lets the reader fetch.
    for (int i = 0; i < 100000; ++i) emptyComments.insert(emptyComments.end(), {0xFF, 0xFE, 0x00, 0x02});
    // Length 10 + 30 leaves 40 - 2 - 6 = 32 bytes of TIFF data, which end within the Exif IFD that
    // starts at 26. Length 7 leaves 5 bytes, too few for "Exif\0\0". Offset 4 is the length of the
    // first segment, after SOI and a marker; 0 and 1 are less than the field itself takes.
    ExpectEachCase({
        // The APP1 says more than the file has: what is there is read.
        {"APP1 cut after the Exif data", Bytes(longApp1.begin(), longApp1.begin() + static_cast<std::ptrdiff_t>(cut)), kTaken},
        {"APP1 cut in the date", Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(cut - 4)), std::nullopt},
        {"APP1 cut in its header", Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(app1 + 6)), std::nullopt},
        {"APP1 shorter than its data", Patched16(jpeg, app1 + 2, 10 + 30, false), std::nullopt},
        {"APP1 of length 7", Patched16(jpeg, app1 + 2, 7, false), std::nullopt},
        {"segment of length 0", Patched16(jpeg, 4, 0, false), std::nullopt},
        {"segment of length 1", Patched16(jpeg, 4, 1, false), std::nullopt},
        {"segment of length 65535", Patched16(jpeg, 4, 0xFFFF, false), std::nullopt},
        {"no marker after SOI", Join({{0xFF, 0xD8, 0x00}, ExifApp1(kTiff)}), std::nullopt},
        {"a megabyte of fill bytes", fills, std::nullopt},
        {"100000 empty comments", emptyComments, std::nullopt},
    });
}

TEST(HostileFiles, PngAndWebpChunks) {
    const Bytes png = Png({PngChunk("eXIf", kTiff)});
    const Bytes webp = Webp({RiffChunk("VP8 ", Bytes(10, 0)), RiffChunk("EXIF", kTiff)});
    // The PNG signature takes 8 bytes and the IHDR chunk 4 + 4 + 13 + 4 = 25. For WebP it is the
    // 12-byte RIFF header and a chunk of 8 + 10 bytes.
    const std::size_t pngExif = 8 + 25;
    const std::size_t webpExif = 12 + 18;
    const Bytes pngAfter = Png({}, {PngChunk("eXIf", kTiff)});
    const std::size_t idat = 8 + 25;
    Bytes emptyChunks = Png({});
    // Takes off the closing chunk, 12 bytes without data, so that more chunks can follow; a new
    // IEND is added at the end.
    emptyChunks.resize(emptyChunks.size() - 12);  // IEND
    const Bytes emptyChunk = PngChunk("tEXt", {});
    for (int i = 0; i < 100000; ++i) emptyChunks.insert(emptyChunks.end(), emptyChunk.begin(), emptyChunk.end());
    emptyChunks = Join({emptyChunks, PngChunk("eXIf", kTiff), PngChunk("IEND", {})});
    // IDAT holds 12 bytes and spans 24, so eXIf starts at idat + 24. A length of 12 + 4 moves the
    // next header four bytes into that chunk, where the letters "eXIf" are taken for a length. A
    // PNG chunk starts with its length, while a RIFF chunk has it after the type, hence webpExif +
    // 4. An Exif chunk claiming more than the file has is still read as far as it goes.
    ExpectEachCase({
        {"PNG IDAT longer than the file", Patched32(pngAfter, idat, 0x10000, false), std::nullopt},
        {"PNG IDAT of length 2^31-1", Patched32(pngAfter, idat, 0x7FFFFFFF, false), std::nullopt},
        {"PNG IDAT of length 2^31", Patched32(pngAfter, idat, 0x80000000, false), std::nullopt},
        {"PNG IDAT leading into the eXIf chunk", Patched32(pngAfter, idat, 12 + 4, false), std::nullopt},
        {"PNG eXIf after the image data, longer than the file", Patched32(pngAfter, idat + 24, 0x7FFFFFFF, false), kTaken},
        {"PNG, 100000 empty chunks before eXIf", emptyChunks, std::nullopt},
        {"PNG chunk of length 2^32-1", Patched32(png, 8, 0xFFFFFFFF, false), std::nullopt},
        {"PNG chunk of length 2^31-1", Patched32(png, 8, 0x7FFFFFFF, false), std::nullopt},
        {"PNG eXIf longer than the file", Patched32(png, pngExif, 0x7FFFFFFF, false), kTaken},
        {"PNG eXIf of length 0", Patched32(png, pngExif, 0, false), std::nullopt},
        {"PNG cut in a chunk header", Bytes(png.begin(), png.begin() + 12), std::nullopt},
        {"WebP chunk of length 2^32-1", Patched32(webp, 16, 0xFFFFFFFF), std::nullopt},
        {"WebP EXIF longer than the file", Patched32(webp, webpExif + 4, 0xFFFFFFFF), kTaken},
        {"WebP EXIF of length 3", Patched32(webp, webpExif + 4, 3), std::nullopt},
        {"WebP RIFF of length 0", Patched32(webp, 4, 0), std::nullopt},
    });
}

TEST(HostileFiles, IsoMediaBoxes) {
    const Bytes heif = MakeHeif(kTiff, {});
    const std::size_t ftypSize = 24;
    const std::size_t meta = ftypSize;
    // Offsets in meta: version/flags, hdlr (33), iinf, iloc.
    const std::size_t iinf = meta + 8 + 4 + 33;
    // Header 8, version and flags 4, entry count 2, then two infe boxes of 21 bytes, which makes
    // 56.
    const std::size_t iinfSize = 8 + 4 + 2 + 2 * 21;
    const std::size_t iloc = iinf + iinfSize;
    const std::size_t ilocItems = iloc + 16;            // after the field sizes and the item count
    // A version 0 item takes 14 bytes: ID 2, data reference 2, extent count 2, offset 4 and length
    // 4. The extent's offset is therefore 6 bytes into the second item.
    const std::size_t exifExtent = ilocItems + 14 + 6;  // the second item's extent offset
    // The Exif item ends the file. Before its TIFF data stand a four-byte count of bytes to skip
    // and the six bytes of "Exif\0\0".
    const std::size_t exifItem = heif.size() - kTiff.size() - 10;

    Bytes manyExtents = heif;
    Put16(manyExtents, ilocItems + 4, 0xFFFF, false);  // the image item claims 65535 extents
    Bytes zeroSizedExtents = heif;
    // With both sizes 0 an extent takes no room in the table, so the end of the box cannot stop a
    // loop over 65535 of them.
    zeroSizedExtents[iloc + 12] = 0x00;  // offset and length of no bytes...
    Put16(zeroSizedExtents, ilocItems + 4, 0xFFFF, false);  // ...and 65535 of them

    // Too large a size or count still gives the date where the real data can be reached, as with
    // meta or the item count. The cut iloc keeps 10 of the second item's 14 bytes and so loses the
    // extent's length. After the skip count the Exif item has kTiff.size() + 6 bytes, so skipping
    // one more passes its end.
    ExpectEachCase({
        {"box of size 3", Patched32(heif, 0, 3, false), std::nullopt},
        {"box of size 0 before meta", Patched32(heif, 0, 0, false), std::nullopt},
        {"box of 64-bit size 2^64-1", Join({{0, 0, 0, 1}, Text("ftyp"), Bytes(8, 0xFF), Bytes(heif.begin() + 8, heif.end())}),
         std::nullopt},
        {"meta claiming 4 GB", Patched32(heif, meta, 0xFFFFFFFF, false), kTaken},
        {"meta of size 0: up to the end", Patched32(heif, meta, 0, false), kTaken},
        {"iinf claiming 4 GB", Patched32(heif, iinf, 0xFFFFFFFF, false), std::nullopt},
        {"iinf claiming 65535 entries", Patched16(heif, iinf + 12, 0xFFFF, false), kTaken},
        {"iloc of version 3", Patched32(heif, iloc + 8, 0x03000000, false), std::nullopt},
        {"iloc with field size 3", [&] { Bytes b = heif; b[iloc + 12] = 0x34; return b; }(), std::nullopt},
        {"iloc claiming 65535 items", Patched16(heif, iloc + 14, 0xFFFF, false), kTaken},
        {"iloc cut in an item", Patched32(heif, iloc, 8 + 4 + 2 + 2 + 14 + 10, false), std::nullopt},
        {"65535 extents of the image item", manyExtents, std::nullopt},
        {"65535 extents of no bytes", zeroSizedExtents, std::nullopt},
        {"Exif item past the end", Patched32(heif, exifExtent, 0xFFFFFFF0, false), std::nullopt},
        {"Exif item longer than the file", Patched32(heif, exifExtent + 4, 0xFFFFFFFF, false), kTaken},
        {"Exif item of 3 bytes", Patched32(heif, exifExtent + 4, 3, false), std::nullopt},
        {"Exif item skipping 2^32-1 bytes", Patched32(heif, exifItem, 0xFFFFFFFF, false), std::nullopt},
        {"Exif item skipping past its end", Patched32(heif, exifItem, static_cast<std::uint32_t>(kTiff.size() + 7), false),
         std::nullopt},
    });

    HeifParts wide;
    wide.ilocVersion = 1;
    wide.offsetSize = wide.lengthSize = wide.baseOffsetSize = 8;
    wide.splitBaseOffset = true;
    Bytes overflow = MakeHeif(kTiff, wide);
    // With 8-byte fields a version 1 item takes 2 + 2 + 2 + 8 + 2 + 8 + 8 = 32 bytes, and its base
    // offset comes after the first 6.
    const std::size_t wideBase = ilocItems + 32 + 6;  // the Exif item's, after its ID, method and data reference
    for (int i = 0; i < 8; ++i) overflow[wideBase + static_cast<std::size_t>(i)] = 0xFF;  // base + offset wraps round 2^64
    Bytes inIdat = MakeHeif(kTiff, [] { HeifParts s; s.ilocVersion = 1; s.inIdat = true; return s; }());
    // Version 1 adds a two-byte construction method, so with 4-byte fields an item takes 16 bytes
    // and its extent's offset stands 8 bytes in.
    const std::size_t idatExtent = ilocItems + 16 + 8;
    ExpectEachCase({
        {"base offset + offset wrapping round 2^64", overflow, std::nullopt},
        {"idat item past the idat", Patched32(inIdat, idatExtent, static_cast<std::uint32_t>(kTiff.size() + 20), false), std::nullopt},
        {"idat item longer than the idat", Patched32(inIdat, idatExtent + 4, 0xFFFFFF, false), kTaken},
    });
}

TEST(HostileFiles, SizesThatLie) {
    const Bytes jpeg = Jpeg({ExifApp1(kTiff)});
    TestFile claimsMore(jpeg);
    // The size promises a terabyte, but the bytes end with the JPEG; the reader must cope with
    // reads that come back short.
    claimsMore.ReportSize(1ull << 40);
    CalendarTime date;
    EXPECT_TRUE(ReadDateTaken(claimsMore, date));
    EXPECT_EQ(date, kTaken);

    TestFile claimsLess(jpeg);
    claimsLess.ReportSize(40);  // the Exif data lies past the size the file reports
    EXPECT_FALSE(ReadDateTaken(claimsLess, date));

    // A terabyte of zeros after a TIFF header pointing near its end.
    TestFile huge((1ull << 40), {{0, Patched32(Bytes(kTiff.begin(), kTiff.begin() + 8), 4, 0xFFFFFF00)}});
    EXPECT_FALSE(ReadDateTaken(huge, date));
    // Tighter than the 8 reads of ExpectEachCase: the file's size must not add to the work.
    EXPECT_LE(huge.reads, 4);
    EXPECT_LE(huge.bytesRead, 2u * 64 * 1024);
}

}  // namespace
