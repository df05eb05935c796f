#pragma once

#include <cstddef>
#include <string_view>

// Characters of UTF-8 text: the bytes that do not continue a sequence.
inline std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}
