/*
 * Builds movie, CR3 and RAF files as byte strings, from the inside out: payloads are joined first
 * and then wrapped by Box or FullBox. MakeMovie sets MovieBox's result beside ftyp and mdat, and
 * MakeCr3 does the like around two TIFF structures, the second of which can come from
 * ExifIfdFirst. Integers are written big-endian, except the TIFF offset, which follows the byte
 * order of its parts.
 */
#include "CraftedMedia.h"

namespace {

const Bytes kCanonUuid = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                          0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};

Bytes Big32(std::uint32_t value) {
    ByteWriter out(false);
    out.U32(value);
    return out.bytes();
}

Bytes Key(const std::string& name) {
    ByteWriter out(false);
    // The size counts itself and the namespace, 8 bytes, besides the name:
    // "com.apple.quicktime.make" has 24 characters and gives 32.
    out.U32(static_cast<std::uint32_t>(8 + name.size())).Add(Text("mdta")).Add(Text(name));
    return out.bytes();
}

Bytes Item(std::uint32_t index, const std::string& text) {
    ByteWriter data(false);
    data.U32(1).U32(0).Add(Text(text));  // UTF-8, no locale
    ByteWriter type(false);
    type.U32(index);
    // An ilst item's box type is the number of its key, counted from 1, as four raw bytes. These
    // include zeros, so the string is made from a range, not from a C string.
    return Box(std::string(type.bytes().begin(), type.bytes().end()), Box("data", data.bytes()));
}

}  // namespace

std::uint64_t MovieTime(int year, int month, int day, int hour, int minute, int second) {
    // Days from 1970 by the civil calendar, then the 66 years before it.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    // Years start in March here, so that a leap day falls at the end. For 1970-01-01, y is 1969,
    // era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080, which makes days 0.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = std::int64_t{era} * 146097 + dayOfEra - 719468;
    return static_cast<std::uint64_t>(days * 86400 + hour * 3600 + minute * 60 + second + 2082844800LL);
}

Bytes MovieBox(const MovieParts& parts) {
    ByteWriter mvhd(false);
    if (parts.mvhdVersion == 1) {
        mvhd.U64(parts.creationTime).U64(parts.creationTime).U32(1000).U64(5000);
    } else {
        // Version 0 has 32-bit times, so a creationTime of 2^32 or more loses its upper bits.
        mvhd.U32(static_cast<std::uint32_t>(parts.creationTime)).U32(static_cast<std::uint32_t>(parts.creationTime));
        mvhd.U32(1000).U32(5000);
    }
    mvhd.Add(Bytes(80, 0));
    Bytes content = FullBox("mvhd", static_cast<std::uint8_t>(parts.mvhdVersion), mvhd.bytes());
    // Box adds an 8-byte header, so the filler is 8 bytes shorter; a trackSize below 8 gives no
    // track.
    if (parts.trackSize >= 8) content = Join({content, Box("trak", Bytes(parts.trackSize - 8, 0x11))});
    if (!parts.appleDate.empty()) {
        const Bytes handler = FullBox("hdlr", 0, Join({Big32(0), Text("mdta"), Bytes(13, 0)}));
        const Bytes keys = FullBox("keys", 0, Join({Big32(2), Key("com.apple.quicktime.make"),
                                                    Key("com.apple.quicktime.creationdate")}));
        const Bytes items = Box("ilst", Join({Item(1, "Kadrix"), Item(2, parts.appleDate)}));
        const Bytes inside = Join({handler, keys, items});
        const Bytes meta = parts.isoMeta ? FullBox("meta", 0, inside) : Box("meta", inside);
        content = Join({content, parts.inUserData ? Box("udta", meta) : meta});
    }
    return Box("moov", content);
}

Bytes FileType(const std::string& brand) {
    return Box("ftyp", Join({Text(brand), Big32(0x200), Text(brand), Text("isom")}));
}

Bytes MakeMovie(const MovieParts& parts, const std::string& brand, bool movieLast, std::size_t mediaSize) {
    const Bytes media = Box("mdat", Bytes(mediaSize, 0x22));
    const Bytes movie = MovieBox(parts);
    return movieLast ? Join({FileType(brand), media, movie}) : Join({FileType(brand), movie, media});
}

Bytes ExifIfdFirst(const TiffParts& parts) {
    Bytes tiff = MakeTiff(parts);
    // Points the header past IFD0, to 8 + 18 = 26 by default. The constant counts a single IFD0
    // entry, so parts.modified must be empty.
    Put32(tiff, 4, static_cast<std::uint32_t>(parts.ifd0 + tiff_layout::kExifIfd), parts.little);
    return tiff;
}

Bytes MakeCr3(const Bytes& cmt1, const Bytes& cmt2) {
    const Bytes canon = Box("uuid", Join({kCanonUuid, Box("CNCV", Text("CanonCR3_001/00.09.00/00.00.00")),
                                          Box("CMT1", cmt1), Box("CMT2", cmt2)}));
    const Bytes mvhd = FullBox("mvhd", 0, Bytes(96, 0));
    return Join({FileType("crx "), Box("moov", Join({canon, mvhd})), Box("mdat", Bytes(500, 0x33))});
}

Bytes MakeRaf(const Bytes& jpeg, std::size_t padding) {
    ByteWriter out(false);
    out.Add(Text("FUJIFILMCCD-RAW 0201FF383501"));
    Bytes name = Text("Kadrix test");
    name.resize(32, 0);
    out.Add(name).Add(Text("0100")).Add(Bytes(20, 0));
    // The fields so far take 28 + 32 + 4 + 20 = 84 bytes, which puts this offset at
    // kRafJpegOffsetField. The header is then filled with zeros up to the JPEG.
    const std::uint32_t jpegOffset = static_cast<std::uint32_t>(160 + padding);
    out.U32(jpegOffset).U32(static_cast<std::uint32_t>(jpeg.size()));
    Bytes bytes = out.bytes();
    bytes.resize(jpegOffset, 0);
    return Join({bytes, jpeg});
}
