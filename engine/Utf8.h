#pragma once

#include <cstddef>
#include <string_view>

// Reading UTF-8 text whose bytes may not all be valid: natively a name is
// whatever bytes the file system holds. A byte that starts no valid sequence
// stands for itself, one character, so every name has one reading.

inline constexpr char32_t kUtf8Invalid = 0xFFFD;

// The code point at text[i], and how many bytes it takes; kUtf8Invalid and
// length 1 for a byte that starts no valid sequence (an overlong form, a
// stray continuation byte, a sequence cut short or past U+10FFFF). Encoded
// surrogates are taken, so that a lone one in a Windows name reads as one.
inline char32_t DecodeUtf8(std::string_view text, std::size_t i, std::size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    length = 1;
    if (lead < 0x80) return lead;
    std::size_t count;
    char32_t point;
    char32_t lowest;
    if ((lead & 0xE0) == 0xC0) {
        count = 2, point = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3, point = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4, point = lead & 0x07, lowest = 0x10000;
    } else {
        return kUtf8Invalid;
    }
    if (i + count > text.size()) return kUtf8Invalid;
    for (std::size_t k = 1; k < count; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return kUtf8Invalid;
        point = (point << 6) | (c & 0x3F);
    }
    if (point < lowest || point > 0x10FFFF) return kUtf8Invalid;
    length = count;
    return point;
}

// How many characters the text holds, read as DecodeUtf8 reads it.
inline std::size_t Utf8CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0, length = 0; i < text.size(); i += length, ++count) DecodeUtf8(text, i, length);
    return count;
}
