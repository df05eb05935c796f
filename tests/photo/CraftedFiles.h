#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <optional>
#include <ostream>

#include "DateTaken.h"
#include "TestFile.h"

// Byte-level photo files for the tests, each container built by hand so that
// any field can be set to what a hostile file would hold.

Bytes Text(std::string_view text);  // the characters, no closing zero
Bytes Join(std::initializer_list<Bytes> parts);

// Integers in one byte order, written at the end or put at an offset.
class ByteWriter {
public:
    explicit ByteWriter(bool little) : m_little(little) {}
    ByteWriter& U8(std::uint8_t value) { m_bytes.push_back(value); return *this; }
    ByteWriter& U16(std::uint16_t value);
    ByteWriter& U32(std::uint32_t value);
    ByteWriter& U64(std::uint64_t value);
    ByteWriter& Sized(unsigned size, std::uint64_t value);  // 0, 4 or 8 bytes
    ByteWriter& Add(const Bytes& bytes);
    Bytes& bytes() { return m_bytes; }

private:
    bool m_little;
    Bytes m_bytes;
};
void Put16(Bytes& bytes, std::size_t at, std::uint16_t value, bool little = true);
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value, bool little = true);

// A TIFF structure: the header, IFD0 with IFD0's DateTime (unless empty)
// and the Exif pointer, the Exif IFD with the dates and sub-seconds that are
// not empty, then their texts. Each value is its bytes as written, closing
// zero included where wanted.
struct TiffParts {
    bool little = true;
    std::string magic = "";  // two bytes after the byte order; empty: 42
    std::string date = std::string("2021:03:04 05:06:07\0", 20);  // DateTimeOriginal
    std::string subSeconds;                                        // SubSecTimeOriginal
    std::string digitized, subSecondsDigitized;  // DateTimeDigitized, SubSecTimeDigitized
    std::string modified, subSecondsModified;    // IFD0's DateTime, SubSecTime
    std::uint32_t ifd0 = 8;  // where IFD0 and all after it stand
};
Bytes MakeTiff(const TiffParts& parts);

// Where MakeTiff puts its fields, counted from IFD0, when only the date and
// its sub-seconds are given.
namespace tiff_layout {
constexpr std::size_t kExifPointerValue = 2 + 8;  // the value of IFD0's only entry
constexpr std::size_t kIfd0Next = 2 + 12;
constexpr std::size_t kExifIfd = 2 + 12 + 4;
constexpr std::size_t kDateCount = kExifIfd + 2 + 4;
constexpr std::size_t kDateOffset = kExifIfd + 2 + 8;
}  // namespace tiff_layout

// Containers around TIFF data.
Bytes JpegSegment(std::uint8_t marker, const Bytes& payload);
Bytes ExifApp1(const Bytes& tiff);  // "Exif\0\0" first
// SOI, the segments, then a scan and EOI.
Bytes Jpeg(std::initializer_list<Bytes> segments);

Bytes PngChunk(std::string_view type, const Bytes& data);
// IHDR, the chunks before the image, IDAT, the chunks after it and IEND.
Bytes Png(std::initializer_list<Bytes> chunksBeforeImage, std::initializer_list<Bytes> chunksAfterImage = {});
// A PNG whose image data are count IDAT chunks of length bytes and a short
// last one, followed by an eXIf chunk of tiff.
Bytes PngWithExifAfterImageChunks(std::size_t count, std::size_t length, const Bytes& tiff);

Bytes RiffChunk(std::string_view type, const Bytes& data);
Bytes Webp(std::initializer_list<Bytes> chunks);

// An ISO media file: ftyp, meta (hdlr, iinf, iloc, maybe idat) and mdat. Item
// 1 is the image; the Exif item, stored as Exif items are (a count of bytes
// to skip, "Exif\0\0", the TIFF data), has its own ID.
struct HeifParts {
    unsigned ilocVersion = 0;
    unsigned offsetSize = 4, lengthSize = 4, baseOffsetSize = 0, indexSize = 0;
    bool splitBaseOffset = false;  // half the offset in the base offset
    bool inIdat = false;          // construction method 1
    bool exifHeader = true;       // "Exif\0\0" before the TIFF data
    std::uint32_t exifItem = 2;
    unsigned infeVersion = 2;
    bool exifItemListed = true;
    bool largeSizeMeta = false;   // meta's size in the 64-bit field
    std::size_t mdatPadding = 0;  // image bytes before the Exif item
};
HeifParts HeifWith(void (*change)(HeifParts&));  // the defaults, changed
Bytes Box(std::string_view type, const Bytes& content);
Bytes FullBox(std::string_view type, std::uint8_t version, const Bytes& content);
Bytes MakeHeif(const Bytes& tiff, const HeifParts& parts);

// What the reader makes of bytes; nullopt when it finds no date.
std::optional<CalendarTime> DateOf(const Bytes& bytes);
CalendarTime MakeDate(int year, int month, int day, int hour, int minute, int second, int nanosecond = 0);
void PrintTo(const CalendarTime& date, std::ostream* out);
