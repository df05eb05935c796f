#pragma once

#include <charconv>
#include <climits>
#include <cstddef>
#include <string_view>
#include <system_error>

#include "Ascii.h"

// The engine's one reader of decimal numbers, on std::from_chars.

// The whole text as one decimal number in the range of T: digits only, with a
// leading '-' where T is signed; nothing before or after them.
template <typename T>
bool ReadDecimal(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// An optional sign and decimal digits at the very start of text, read as far
// as they go, the value held to the range of int. digits tells how many
// digits were read, end where the reading stopped, saturated whether the
// digits said more than int holds.
struct SignedDecimal {
    int value = 0;
    std::size_t digits = 0;
    std::size_t end = 0;
    bool saturated = false;
};

inline SignedDecimal ReadSignedDecimal(std::string_view text) {
    SignedDecimal result;
    const bool hasSign = !text.empty() && (text[0] == '+' || text[0] == '-');
    const bool negative = hasSign && text[0] == '-';
    result.end = hasSign ? 1 : 0;
    // from_chars takes no '+', and after a sign of ours it must not find one of its own.
    if (result.end == text.size() || !IsAsciiDigit(text[result.end])) return result;
    const char* digits = text.data() + result.end;
    const std::from_chars_result read =
        std::from_chars(negative ? digits - 1 : digits, text.data() + text.size(), result.value);
    // Out of range, from_chars leaves the value alone but still ends behind the digits.
    if (read.ec == std::errc::result_out_of_range) {
        result.value = negative ? INT_MIN : INT_MAX;
        result.saturated = true;
    }
    result.digits = static_cast<std::size_t>(read.ptr - digits);
    result.end = static_cast<std::size_t>(read.ptr - text.data());
    return result;
}

// An int written out whole: an optional sign and at least one digit,
// nothing else, within the range of int.
inline bool ReadSignedInt(std::string_view text, int& value) {
    const SignedDecimal number = ReadSignedDecimal(text);
    if (number.digits == 0 || number.end != text.size() || number.saturated) return false;
    value = number.value;
    return true;
}

// An int as a person types it into a field: blanks (spaces, tabs), an
// optional sign, at least one digit, blanks; nothing else, and within the
// range of int.
inline bool ReadPaddedInt(std::string_view text, int& value) {
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && IsAsciiBlank(text[first])) ++first;
    while (end > first && IsAsciiBlank(text[end - 1])) --end;
    return ReadSignedInt(text.substr(first, end - first), value);
}

// Whether text begins as layout is laid out: '0' for any digit, every other
// character as it stands.
inline bool BeginsWithDigitLayout(std::string_view text, std::string_view layout) {
    if (text.size() < layout.size()) return false;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const bool digit = IsAsciiDigit(text[i]);
        if ((layout[i] == '0') != digit || (!digit && text[i] != layout[i])) return false;
    }
    return true;
}
