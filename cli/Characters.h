#pragma once

#include <string_view>

// Characters in text: UTF-8 sequences, or one byte each.
inline int CountCharacters(std::string_view text, bool utf8) {
    if (!utf8) return static_cast<int>(text.size());
    int count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}
