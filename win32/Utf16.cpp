/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Widen and Utf16Length both step
 * through the text with DecodeUtf8, so the count agrees with what Widen produces. The Narrow
 * overloads end in NarrowInto, which joins surrogate pairs and leaves the encoding to Append.
 */
#include "Utf16.h"

#include <cstdint>
#include <cwchar>

#include "Utf8.h"

namespace {

// The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
// Surrogates are not refused; they fall in the three-byte range.
void Append(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::wstring Widen(std::string_view text) {
    std::wstring out;
    // Enough for the result: four bytes make two units, and shorter sequences make one.
    out.reserve(text.size());
    for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
        const char32_t point = DecodeUtf8(text, i, length);
        if (point < 0x10000) {
            out += static_cast<wchar_t>(point);
        } else {
            // The 20 bits above 0x10000 are split in halves: U+1F600 leaves 0xF600, giving D83D
            // and DE00.
            out += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string Narrow(std::wstring_view text) {
    std::string out;
    NarrowInto(text, out);
    return out;
}

void NarrowInto(std::wstring_view text, std::string& out) {
    out.clear();
    // A minimum only, as a unit can take up to three bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = static_cast<char16_t>(text[i]);
        // A high surrogate at the end of the text, or without a low one after it, is encoded alone
        // below.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(static_cast<char16_t>(text[i + 1]))) {
            // The increment consumes the low half, so the loop does not encode it a second time.
            const char32_t low = static_cast<char16_t>(text[++i]);
            Append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            Append(out, unit);
        }
    }
}

// The text must be non-null and end with a terminator, which wcslen looks for.
std::string Narrow(const wchar_t* text) { return Narrow(std::wstring_view(text, std::wcslen(text))); }

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
        units += DecodeUtf8(text, i, length) < 0x10000 ? 1 : 2;
    }
    return units;
}
