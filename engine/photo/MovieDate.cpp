#include "MovieDate.h"

#include <array>
#include <cstring>
#include <string_view>

#include "ByteOrder.h"
#include "ExifDate.h"

namespace photo {
namespace {

constexpr std::int64_t kSecondsFrom1904To1970 = 2082844800;
// 9999-12-31 23:59:59 UTC, the last moment a CalendarTime holds.
constexpr std::int64_t kLastMoment = 253402300799;

constexpr char kCreationDateKey[] = "com.apple.quicktime.creationdate";
constexpr std::size_t kMaxDateText = 64;
constexpr std::uint32_t kUtf8Text = 1;  // the well-known type of a "data" box

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The movie header's creation time as a moment since 1970; false for 0.
bool ReadCreationTime(IsoFile& file, const IsoBox& mvhd, std::int64_t& seconds) {
    const std::uint8_t* content = mvhd.contentSize >= 12 ? file.View(mvhd.contentOffset, 12) : nullptr;
    if (!content) return false;
    std::uint64_t created = 0;
    if (content[0] == 0) {
        created = Big32(content + 4);
    } else if (content[0] == 1) {
        created = Big64(content + 4);
    } else {
        return false;
    }
    if (created == 0 || created > std::uint64_t{kLastMoment + kSecondsFrom1904To1970}) return false;
    seconds = static_cast<std::int64_t>(created) - kSecondsFrom1904To1970;
    return true;
}

// The 1-based index of the creation date among the keys of "keys" (a full
// box: version and flags, a count, then each key's size, namespace and
// name); 0 when it is not there.
std::uint32_t CreationDateKeyIndex(IsoFile& file, const IsoBox& keys) {
    const std::size_t size = file.Available(keys.contentOffset,
                                            keys.contentSize < FileBytes::kViewLimit
                                                ? static_cast<std::size_t>(keys.contentSize)
                                                : FileBytes::kViewLimit);
    const std::uint8_t* bytes = file.View(keys.contentOffset, size);
    if (!bytes) return 0;
    BigEndianCursor cursor(bytes, size);
    cursor.Skip(4);
    const std::uint32_t count = cursor.U32();
    // Each key takes eight bytes at least: the cursor runs out before a
    // forged count does.
    for (std::uint32_t index = 1; index <= count && cursor.Ok(); ++index) {
        const std::uint32_t keySize = cursor.U32();
        const std::uint8_t* keyNamespace = cursor.Take(4);
        if (!cursor.Ok() || keySize < 8) return 0;
        const std::uint8_t* name = cursor.Take(keySize - 8);
        if (!name) return 0;
        if (IsCode(keyNamespace, "mdta") && keySize - 8 == sizeof kCreationDateKey - 1 &&
            std::memcmp(name, kCreationDateKey, keySize - 8) == 0)
            return index;
    }
    return 0;
}

// The UTF-8 text of the first "data" box of the item of this index in
// "ilst"; false when there is none or it is longer than a date.
bool ReadItemText(IsoFile& file, const IsoBox& ilst, std::uint32_t index, std::array<char, kMaxDateText>& text,
                  std::size_t& length) {
    IsoBoxWalk items = ChildBoxes(file, ilst);
    IsoBox item;
    while (items.Next(item)) {
        if (Big32(item.type) != index) continue;
        IsoBox data;
        IsoBoxWalk values = ChildBoxes(file, item);
        if (!values.Find("data", data) || data.contentSize < 8 || data.contentSize - 8 > kMaxDateText) return false;
        length = static_cast<std::size_t>(data.contentSize - 8);
        const std::uint8_t* bytes = file.View(data.contentOffset, 8 + length);
        if (!bytes || Big32(bytes) != kUtf8Text) return false;
        std::memcpy(text.data(), bytes + 8, length);
        return true;
    }
    return false;
}

// Apple's creation date in a "meta" box. QuickTime's "meta" is a plain box,
// the ISO one a full box: the handler "hdlr" comes first in both.
bool ReadAppleCreationDate(IsoFile& file, const IsoBox& meta, CalendarTime& date) {
    const std::uint8_t* start = meta.contentSize >= 8 ? file.View(meta.contentOffset, 8) : nullptr;
    if (!start) return false;
    const std::uint64_t skip = IsCode(start + 4, "hdlr") ? 0 : 4;
    IsoBox keys, ilst, box;
    bool haveKeys = false, haveIlst = false;
    IsoBoxWalk children = ChildBoxes(file, meta, skip);
    while (!(haveKeys && haveIlst) && children.Next(box)) {
        if (!haveKeys && IsCode(box.type, "keys")) keys = box, haveKeys = true;
        if (!haveIlst && IsCode(box.type, "ilst")) ilst = box, haveIlst = true;
    }
    if (!haveKeys || !haveIlst) return false;
    const std::uint32_t index = CreationDateKeyIndex(file, keys);
    std::array<char, kMaxDateText> text;
    std::size_t length = 0;
    return index != 0 && ReadItemText(file, ilst, index, text, length) &&
           ParseIsoDateTime(std::string_view(text.data(), length), date);
}

// A zone offset after the time: "Z", "+HH", "+HHMM" or "+HH:MM" (or "-").
bool IsZoneOffset(std::string_view zone) {
    if (zone == "Z") return true;
    if (zone.size() < 3 || (zone[0] != '+' && zone[0] != '-')) return false;
    std::string_view minutes = "00";
    if (zone.size() == 5) {
        minutes = zone.substr(3);
    } else if (zone.size() == 6 && zone[3] == ':') {
        minutes = zone.substr(4);
    } else if (zone.size() != 3) {
        return false;
    }
    const std::string_view hours = zone.substr(1, 2);
    for (const char c : {hours[0], hours[1], minutes[0], minutes[1]})
        if (!IsDigit(c)) return false;
    return (hours[0] - '0') * 10 + (hours[1] - '0') <= 14 && minutes[0] <= '5';
}

}  // namespace

bool ParseIsoDateTime(std::string_view text, CalendarTime& date) {
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T') return false;
    // The Exif layout once the separators are its own.
    char exif[19];
    std::memcpy(exif, text.data(), sizeof exif);
    exif[4] = exif[7] = ':';
    exif[10] = ' ';
    CalendarTime parsed;
    if (!ParseExifDateTime(std::string_view(exif, sizeof exif), parsed)) return false;
    std::string_view rest = text.substr(19);
    if (!rest.empty() && rest[0] == '.') {
        std::size_t digits = 1;
        while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
        if (!ParseSubSeconds(rest.substr(1, digits - 1), parsed.nanosecond)) return false;
        rest.remove_prefix(digits);
    }
    if (!rest.empty() && !IsZoneOffset(rest)) return false;
    date = parsed;
    return true;
}

// One walk over the movie box's children: Apple's date in moov/meta, or
// in moov/udta/meta where ffmpeg writes it, ends it.
bool ReadMovieDate(IsoFile& file, const IsoBox& moov, const IByteSource& source, CalendarTime& date) {
    IsoBoxWalk children = ChildBoxes(file, moov);
    IsoBox box, meta, mvhd;
    bool haveMvhd = false;
    while (children.Next(box)) {
        if (IsCode(box.type, "meta") && ReadAppleCreationDate(file, box, date)) return true;
        if (IsCode(box.type, "udta") && ChildBoxes(file, box).Find("meta", meta) &&
            ReadAppleCreationDate(file, meta, date))
            return true;
        if (!haveMvhd && IsCode(box.type, "mvhd")) mvhd = box, haveMvhd = true;
    }
    std::int64_t seconds = 0;
    CalendarTime local;
    if (!haveMvhd || !ReadCreationTime(file, mvhd, seconds) || !source.LocalTimeAt(seconds, local) ||
        local.year < 1 || local.year > 9999)
        return false;
    local.nanosecond = 0;
    date = local;
    return true;
}

}  // namespace photo
