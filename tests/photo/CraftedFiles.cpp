/*
 * Builds small TIFF, JPEG, PNG, WebP and HEIF files in memory and reads the date back from such
 * bytes. ByteWriter appends numbers in one byte order, and the chunk, segment and box builders use
 * it to wrap a payload in its type and length. The file builders join those pieces, so a TIFF
 * block from MakeTiff can be handed on as the Exif data of another container. Offsets are worked
 * out from the sizes of the parts before them, so a change to a part's layout must be matched in
 * the size sums. DateOf closes the loop by running ReadDateTaken on the result.
 */
#include "CraftedFiles.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Zero bytes inside the view are kept, but a plain literal ends at its first zero. Callers with
// zeros in their text therefore pass a std::string with an explicit length.
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

ByteWriter& ByteWriter::U16(std::uint16_t value) {
    m_bytes.resize(m_bytes.size() + 2);
    Put16(m_bytes, m_bytes.size() - 2, value, m_little);
    return *this;
}
ByteWriter& ByteWriter::U32(std::uint32_t value) {
    m_bytes.resize(m_bytes.size() + 4);
    Put32(m_bytes, m_bytes.size() - 4, value, m_little);
    return *this;
}
// The halves go in the writer's own byte order: the low one first for little-endian, the high one
// first for big-endian.
ByteWriter& ByteWriter::U64(std::uint64_t value) {
    const auto high = static_cast<std::uint32_t>(value >> 32), low = static_cast<std::uint32_t>(value);
    return m_little ? U32(low).U32(high) : U32(high).U32(low);
}
// Writes a field whose width the file itself declares. Any size but 4 or 8 writes nothing, which
// is how a size of 0 leaves the field out.
ByteWriter& ByteWriter::Sized(unsigned size, std::uint64_t value) {
    if (size == 4) return U32(static_cast<std::uint32_t>(value));
    if (size == 8) return U64(value);
    return *this;
}
ByteWriter& ByteWriter::Add(const Bytes& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

// Overwrites two bytes in place without growing the vector, so at + 1 must already be inside it.
// 0x1234 becomes 34 12 when little and 12 34 when big.
void Put16(Bytes& bytes, std::size_t at, std::uint16_t value, bool little) {
    bytes[at + (little ? 0 : 1)] = static_cast<std::uint8_t>(value);
    bytes[at + (little ? 1 : 0)] = static_cast<std::uint8_t>(value >> 8);
}
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value, bool little) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(little ? i : 3 - i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

namespace {

// An IFD's ASCII entries, in the order of their tags, with their texts
// stored after the IFDs.
struct AsciiEntry {
    std::uint16_t tag;
    // Points at the caller's string, which must outlive the entry.
    const std::string* value;
};
// Drops entries with empty texts and keeps the order of the rest, so the list passed in must
// already ascend by tag.
std::vector<AsciiEntry> Present(std::initializer_list<AsciiEntry> entries) {
    std::vector<AsciiEntry> present;
    for (const AsciiEntry& entry : entries)
        if (!entry.value->empty()) present.push_back(entry);
    return present;
}

// An IFD is a 2-byte entry count, 12 bytes for each entry and a 4-byte offset of the next IFD: 2
// entries take 30 bytes.
std::uint32_t IfdSize(std::size_t entries) { return static_cast<std::uint32_t>(2 + 12 * entries + 4); }

// Writes the entries whose texts longer than four bytes go to textsAt
// onwards; textsAt is moved past them.
void WriteAsciiEntries(ByteWriter& out, const std::vector<AsciiEntry>& entries, std::uint32_t& textsAt) {
    for (const AsciiEntry& entry : entries) {
        const auto size = static_cast<std::uint32_t>(entry.value->size());
        out.U16(entry.tag).U16(2).U32(size);
        // A value of up to four bytes sits in the entry itself, padded with zeros, in place of an
        // offset. WriteTexts must use the same limit, or the later offsets would point at the
        // wrong texts.
        if (size <= 4) {
            Bytes inline4(4, 0);
            std::copy(entry.value->begin(), entry.value->end(), inline4.begin());
            out.Add(inline4);
        } else {
            out.U32(textsAt);
            textsAt += size;
        }
    }
}

void WriteTexts(ByteWriter& out, const std::vector<AsciiEntry>& entries) {
    for (const AsciiEntry& entry : entries)
        if (entry.value->size() > 4) out.Add(Text(*entry.value));
}

}  // namespace

Bytes MakeTiff(const TiffParts& parts) {
    const bool little = parts.little;
    ByteWriter out(little);
    out.Add(Text(little ? "II" : "MM"));
    if (parts.magic.empty()) {
        out.U16(42);
    } else {
        out.Add(Text(parts.magic));
    }
    out.U32(parts.ifd0);
    // Fills the gap between the 8-byte header and IFD0 with zeros. An ifd0 below 8 would cut into
    // the header.
    out.bytes().resize(parts.ifd0);

    const std::vector<AsciiEntry> ifd0 = Present({{0x0132, &parts.modified}});
    const std::vector<AsciiEntry> exif = Present({{0x9003, &parts.date},
                                                  {0x9004, &parts.digitized},
                                                  {0x9290, &parts.subSecondsModified},
                                                  {0x9291, &parts.subSeconds},
                                                  {0x9292, &parts.subSecondsDigitized}});
    const bool hasExif = !exif.empty();
    // The Exif IFD follows IFD0 directly, and the texts follow both. With IFD0 at 8 holding a
    // modified date and the Exif pointer, the Exif IFD starts at 8 + 30 = 38; five entries there
    // take 66 bytes, so the texts start at 104.
    const std::uint32_t exifIfd = parts.ifd0 + IfdSize(ifd0.size() + (hasExif ? 1 : 0));
    std::uint32_t textsAt = exifIfd + (hasExif ? IfdSize(exif.size()) : 0);

    out.U16(static_cast<std::uint16_t>(ifd0.size() + (hasExif ? 1 : 0)));
    WriteAsciiEntries(out, ifd0, textsAt);
    // The pointer is a single LONG and comes after the modified date because its tag is higher.
    if (hasExif) out.U16(0x8769).U16(4).U32(1).U32(exifIfd);
    out.U32(0);
    if (hasExif) {
        out.U16(static_cast<std::uint16_t>(exif.size()));
        WriteAsciiEntries(out, exif, textsAt);
        out.U32(0);
    }
    // The texts must be written in the order in which the two WriteAsciiEntries calls advanced
    // textsAt.
    WriteTexts(out, ifd0);
    WriteTexts(out, exif);
    return out.bytes();
}

// The length counts its own two bytes but not the marker: 65 bytes of payload give 67. A payload
// over 65533 bytes would wrap the 16-bit field.
Bytes JpegSegment(std::uint8_t marker, const Bytes& payload) {
    ByteWriter out(false);
    out.U8(0xFF).U8(marker).U16(static_cast<std::uint16_t>(payload.size() + 2)).Add(payload);
    return out.bytes();
}

Bytes ExifApp1(const Bytes& tiff) { return JpegSegment(0xE1, Join({Text(std::string("Exif\0\0", 6)), tiff})); }

// The given segments land between the JFIF segment and the start of scan. The scan bytes are 0x55,
// so none of them looks like a marker.
Bytes Jpeg(std::initializer_list<Bytes> segments) {
    Bytes jpeg = {0xFF, 0xD8};
    const Bytes jfif = JpegSegment(0xE0, Join({Text(std::string("JFIF\0", 5)), {1, 1, 0, 0, 1, 0, 1, 0, 0}}));
    jpeg.insert(jpeg.end(), jfif.begin(), jfif.end());
    for (const Bytes& segment : segments) jpeg.insert(jpeg.end(), segment.begin(), segment.end());
    const Bytes scan = Join({JpegSegment(0xDA, Bytes(10, 0)), Bytes(64, 0x55), {0xFF, 0xD9}});
    jpeg.insert(jpeg.end(), scan.begin(), scan.end());
    return jpeg;
}

// The length covers the data alone, so a chunk takes 12 bytes more than its data.
Bytes PngChunk(std::string_view type, const Bytes& data) {
    ByteWriter out(false);
    out.U32(static_cast<std::uint32_t>(data.size())).Add(Text(type)).Add(data).U32(0);  // the CRC is not checked
    return out.bytes();
}

Bytes Png(std::initializer_list<Bytes> chunksBeforeImage, std::initializer_list<Bytes> chunksAfterImage) {
    Bytes png = Join({Text("\x89PNG\r\n\x1A\n"), PngChunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0})});
    for (const Bytes& chunk : chunksBeforeImage) png.insert(png.end(), chunk.begin(), chunk.end());
    const Bytes image = PngChunk("IDAT", Bytes(12, 0x55));
    png.insert(png.end(), image.begin(), image.end());
    for (const Bytes& chunk : chunksAfterImage) png.insert(png.end(), chunk.begin(), chunk.end());
    const Bytes end = PngChunk("IEND", {});
    png.insert(png.end(), end.begin(), end.end());
    return png;
}

Bytes PngWithExifAfterImageChunks(std::size_t count, std::size_t length, const Bytes& tiff) {
    Bytes png = Png({}, {PngChunk("eXIf", tiff)});
    const Bytes chunk = PngChunk("IDAT", Bytes(length, 0x55));
    Bytes run;
    for (std::size_t i = 0; i < count; ++i) run.insert(run.end(), chunk.begin(), chunk.end());
    // 33 is the 8-byte signature plus the IHDR chunk of 12 + 13 bytes.
    png.insert(png.begin() + 33, run.begin(), run.end());  // after IHDR, before the short IDAT
    return png;
}

Bytes RiffChunk(std::string_view type, const Bytes& data) {
    ByteWriter out(true);
    out.Add(Text(type)).U32(static_cast<std::uint32_t>(data.size())).Add(data);
    // RIFF chunks start at even offsets, and the pad byte is not counted in the size: 5 bytes of
    // data are stored as 6 with a size of 5.
    if (data.size() % 2) out.U8(0);
    return out.bytes();
}

Bytes Webp(std::initializer_list<Bytes> chunks) {
    Bytes body = Text("WEBP");
    for (const Bytes& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
    ByteWriter out(true);
    // The RIFF size counts "WEBP" and the chunks, but not the 8 bytes before them.
    out.Add(Text("RIFF")).U32(static_cast<std::uint32_t>(body.size())).Add(body);
    return out.bytes();
}

HeifParts HeifWith(void (*change)(HeifParts&)) {
    HeifParts parts;
    change(parts);
    return parts;
}

// Unlike a PNG or RIFF length, a box's size includes its own 8-byte header, so an empty box has
// size 8.
Bytes Box(std::string_view type, const Bytes& content) {
    ByteWriter out(false);
    out.U32(static_cast<std::uint32_t>(content.size() + 8)).Add(Text(type)).Add(content);
    return out.bytes();
}

Bytes FullBox(std::string_view type, std::uint8_t version, const Bytes& content) {
    return Box(type, Join({{version, 0, 0, 0}, content}));
}

namespace {

Bytes Infe(unsigned version, std::uint32_t id, std::string_view type) {
    ByteWriter out(false);
    if (version == 2) {
        out.U16(static_cast<std::uint16_t>(id));
    } else {
        out.U32(id);
    }
    out.U16(0).Add(Text(type)).U8(0);  // protection index, type, empty name
    return FullBox("infe", static_cast<std::uint8_t>(version), out.bytes());
}

Bytes Iloc(const HeifParts& parts, std::uint64_t exifOffset, std::uint64_t exifLength) {
    const unsigned v = parts.ilocVersion;
    ByteWriter out(false);
    // Two field widths share a byte, one in each half: 4 and 4 give 0x44. The index size exists
    // from version 1 on, and its half stays 0 in version 0.
    out.U8(static_cast<std::uint8_t>(parts.offsetSize << 4 | parts.lengthSize));
    out.U8(static_cast<std::uint8_t>(parts.baseOffsetSize << 4 | (v >= 1 ? parts.indexSize : 0)));
    const auto item = [&](std::uint32_t id, unsigned method, std::uint64_t offset, std::uint64_t length) {
        if (v < 2) {
            out.U16(static_cast<std::uint16_t>(id));
        } else {
            out.U32(id);
        }
        // Method 1 places the item in idat, 0 in the file. Version 0 has no such field, so inIdat
        // needs version 1 or later.
        if (v >= 1) out.U16(static_cast<std::uint16_t>(method));
        out.U16(0);  // this file
        std::uint64_t base = 0;
        if (parts.baseOffsetSize != 0 && parts.offsetSize == 0) base = offset;
        // A reader must add base and extent offset to find the item: 301 is split into 150 and
        // 151. With offsetSize 0 the base carries the whole offset instead, so splitting needs a
        // nonzero offsetSize.
        if (parts.baseOffsetSize != 0 && parts.splitBaseOffset) base = offset / 2;
        out.Sized(parts.baseOffsetSize, base);
        out.U16(1);
        if (v >= 1) out.Sized(parts.indexSize, 0);
        out.Sized(parts.offsetSize, offset - base).Sized(parts.lengthSize, length);
    };
    if (v < 2) {
        out.U16(2);
    } else {
        out.U32(2);
    }
    // The image item comes first with no data, so the Exif item is not the first entry.
    item(1, 0, 0, 0);
    item(parts.exifItem, parts.inIdat ? 1 : 0, exifOffset, exifLength);
    return FullBox("iloc", static_cast<std::uint8_t>(v), out.bytes());
}

}  // namespace

Bytes MakeHeif(const Bytes& tiff, const HeifParts& parts) {
    const Bytes exifHeader = parts.exifHeader ? Text(std::string("Exif\0\0", 6)) : Bytes{};
    ByteWriter item(false);
    // The item opens with the number of bytes between this field and the TIFF header: 6 with the
    // "Exif" prefix, 0 without.
    item.U32(static_cast<std::uint32_t>(exifHeader.size())).Add(exifHeader).Add(tiff);
    const Bytes& exifItem = item.bytes();

    const Bytes ftyp = Box("ftyp", Join({Text("heic"), {0, 0, 0, 0}, Text("mif1heic")}));
    ByteWriter iinfContent(false);
    iinfContent.U16(parts.exifItemListed ? 2 : 1).Add(Infe(parts.infeVersion, 1, "hvc1"));
    if (parts.exifItemListed) iinfContent.Add(Infe(parts.infeVersion, parts.exifItem, "Exif"));
    const Bytes hdlr = FullBox("hdlr", 0, Join({Bytes(4, 0), Text("pict"), Bytes(13, 0)}));
    const Bytes iinf = FullBox("iinf", 0, iinfContent.bytes());
    const Bytes idat = parts.inIdat ? Box("idat", exifItem) : Bytes{};

    const auto meta = [&](std::uint64_t exifOffset) {
        const Bytes content = Join({{0, 0, 0, 0}, hdlr, iinf, Iloc(parts, exifOffset, exifItem.size()), idat});
        if (!parts.largeSizeMeta) return Box("meta", content);
        ByteWriter out(false);
        // A 32-bit size of 1 says that a 64-bit size follows the type, which makes the header 16
        // bytes long.
        out.U32(1).Add(Text("meta")).U64(content.size() + 16).Add(content);
        return out.bytes();
    };
    const Bytes mdat = Box("mdat", Join({Bytes(parts.mdatPadding, 0x55), parts.inIdat ? Bytes{} : exifItem}));
    // The offset is needed inside meta but depends on meta's size. Building meta with 0 first
    // gives that size, since the field widths do not change with the value. With a 24-byte ftyp, a
    // 200-byte meta and no padding, the item starts at 24 + 200 + 8 = 232. Inside idat it counts
    // from the start of that box's data, hence 0.
    const std::uint64_t offset =
        parts.inIdat ? 0 : ftyp.size() + meta(0).size() + 8 + parts.mdatPadding;
    return Join({ftyp, meta(offset), mdat});
}

std::optional<CalendarTime> DateOf(const Bytes& bytes) {
    TestFile file(bytes);
    CalendarTime date;
    if (!ReadDateTaken(file, date)) return std::nullopt;
    return date;
}

CalendarTime MakeDate(int year, int month, int day, int hour, int minute, int second, int nanosecond) {
    CalendarTime date;
    date.year = year;
    date.month = month;
    date.day = day;
    date.hour = hour;
    date.minute = minute;
    date.second = second;
    date.nanosecond = nanosecond;
    return date;
}

// GoogleTest calls this to show a date in a failed expectation. The usual text is 29 characters
// long, and snprintf cuts off anything that would not fit the buffer.
void PrintTo(const CalendarTime& date, std::ostream* out) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d.%09d", date.year, date.month, date.day, date.hour,
                  date.minute, date.second, date.nanosecond);
    *out << text;
}
