/*
 * Converts the fields of a journal line to text and back: escaped names, file identities and
 * times. The Put functions write into a buffer the caller has sized and return the end of what
 * they wrote. AppendEscaped and AppendIdentity grow a string to the longest possible result, let
 * the matching Put function fill it, then cut it to the length used. The parsers return false on
 * text they do not accept, and by then their output may already be changed.
 */
#include "JournalFormat.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "ByteTable.h"
#include "Numbers.h"

namespace journal_format {

namespace {

// '%' is escaped too, or a name holding "%09" would come back with a tab; it is written "%2509".
// Bytes from 0x80 up pass unchanged.
constexpr bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

// The same as a table: the journal looks at every byte of two names a file.
constexpr ByteTable kEscapeTable(NeedsEscape);

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The limit of 9999 also keeps the cast to int within range.
bool ParseField(std::string_view text, int& value) {
    unsigned number = 0;
    if (!ReadDecimal(text, number) || number > 9999) return false;
    value = static_cast<int>(number);
    return true;
}

// Only the last two digits are written: 2026 gives "26".
void AppendTwoDigits(std::string& out, int value) {
    out.push_back(static_cast<char>('0' + value / 10 % 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

char* PutEscaped(char* out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Names rarely hold anything to escape: up to the first such byte they go over in one copy.
    // The table's byte loop costs less here than a scan by words: the
    // names a run makes are short.
    const auto needsEscape = [](char byte) { return kEscapeTable[static_cast<unsigned char>(byte)]; };
    const auto plainEnd = std::find_if(text.begin(), text.end(), needsEscape);
    out = std::copy(text.begin(), plainEnd, out);
    for (auto it = plainEnd; it != text.end(); ++it) {
        // Unsigned, so that a byte such as 0xC3 indexes the table as 195 and not as a negative
        // number.
        const unsigned char c = static_cast<unsigned char>(*it);
        if (!kEscapeTable[c]) {
            *out++ = *it;
            continue;
        }
        *out++ = '%';
        *out++ = kHex[c >> 4];
        *out++ = kHex[c & 0x0F];
    }
    return out;
}

void AppendEscaped(std::string& out, std::string_view text) {
    const std::size_t used = out.size();
    // Room for the worst case, every byte escaped: "a", tab, "b" gets 9 bytes, uses 5 for "a%09b",
    // and the second resize drops the rest.
    out.resize(used + 3 * text.size());
    out.resize(static_cast<std::size_t>(PutEscaped(out.data() + used, text) - out.data()));
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    // The plain runs between escapes go over whole: most fields hold none.
    for (std::size_t from = 0;;) {
        const std::size_t percent = text.find('%', from);
        if (percent == std::string_view::npos) {
            out.append(text.data() + from, text.size() - from);
            return true;
        }
        out.append(text.data() + from, percent - from);
        // Both digits must lie within the text: "%4" fails here, "%41" passes.
        if (percent + 2 >= text.size()) return false;
        const int high = HexValue(text[percent + 1]);
        const int low = HexValue(text[percent + 2]);
        // A record cut off after "%0" that MarkJournalUndone closes with '%' fails here, as '%' is
        // no hex digit.
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<char>(high * 16 + low));
        from = percent + 3;
    }
}

// The largest 64-bit number has 20 digits, so to_chars cannot run out of room and its error code
// needs no check.
char* PutIdentity(char* out, const FileIdentity& identity) {
    out = std::to_chars(out, out + 20, identity.first).ptr;
    *out++ = ':';
    out = std::to_chars(out, out + 20, identity.second).ptr;
    *out++ = ':';
    out = std::to_chars(out, out + 20, identity.third).ptr;
    *out++ = ':';
    return std::to_chars(out, out + 20, identity.fourth).ptr;
}

void AppendIdentity(std::string& out, const FileIdentity& identity) {
    const std::size_t used = out.size();
    out.resize(used + kLongestIdentity);
    out.resize(static_cast<std::size_t>(PutIdentity(out.data() + used, identity) - out.data()));
}

bool ParseIdentity(std::string_view text, FileIdentity& identity) {
    // Three parts in journals of version 1, four since.
    std::uint64_t* const parts[] = {&identity.first, &identity.second, &identity.third, &identity.fourth};
    // Cleared first, so that text of three parts leaves the fourth at its default.
    identity = FileIdentity();
    std::size_t count = 0;
    for (std::size_t from = 0;; ++count) {
        const std::size_t colon = text.find(':', from);
        // The count is tested before parts[count] is used, so a fifth part is refused without
        // reaching past the array.
        if (count == 4 || !ReadDecimal(text.substr(from, colon == std::string_view::npos ? colon : colon - from),
                                       *parts[count])) {
            return false;
        }
        // The count is still the index of the part just read: "1:2" ends at 1 and is refused,
        // "1:2:3" ends at 2 and is accepted.
        if (colon == std::string_view::npos) return count >= 2;
        from = colon + 1;
    }
}

void AppendTime(std::string& out, const LocalTime& t) {
    // The year goes out as two pairs: 2026 as "20", then "26".
    AppendTwoDigits(out, t.year / 100);
    AppendTwoDigits(out, t.year);
    out.push_back('-');
    AppendTwoDigits(out, t.month);
    out.push_back('-');
    AppendTwoDigits(out, t.day);
    out.push_back(' ');
    AppendTwoDigits(out, t.hour);
    out.push_back(':');
    AppendTwoDigits(out, t.minute);
    out.push_back(':');
    AppendTwoDigits(out, t.second);
}

bool ParseTime(std::string_view text, LocalTime& t) {
    // Exactly the layout AppendTime writes.
    constexpr std::string_view kLayout = "0000-00-00 00:00:00";
    // The sizes must match as well, since the layout is only checked against the beginning and
    // would let trailing text through.
    if (text.size() != kLayout.size() || !BeginsWithDigitLayout(text, kLayout)) return false;
    return ParseField(text.substr(0, 4), t.year) && ParseField(text.substr(5, 2), t.month) &&
           ParseField(text.substr(8, 2), t.day) && ParseField(text.substr(11, 2), t.hour) &&
           ParseField(text.substr(14, 2), t.minute) && ParseField(text.substr(17, 2), t.second);
}

}  // namespace journal_format
