#pragma once

#include <climits>
#include <cstddef>
#include <string_view>

// An optional sign and decimal digits at the very start of text, read as far
// as they go, the value held to the range of int. digits tells how many
// digits were read, end where the reading stopped.
struct SignedDecimal {
    int value = 0;
    std::size_t digits = 0;
    std::size_t end = 0;
};

inline SignedDecimal ReadSignedDecimal(std::string_view text) {
    SignedDecimal result;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++result.digits) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) value = limit;
    }
    result.value = static_cast<int>(negative ? -value : value);
    result.end = i;
    return result;
}
