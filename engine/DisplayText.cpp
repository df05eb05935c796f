#include "DisplayText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x01 && byte <= 0x1F) || byte == 0x7F;
}

// Whether any of eight bytes is below 0x20 or is 0x7F, by the usual word
// tests for a byte below a bound and for a zero byte: every listed name is
// looked at, eight bytes at a time.
bool HasControlByte(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const std::uint64_t below20 = (word - kOnes * 0x20) & ~word & kHighBits;
    const std::uint64_t delete7F = word ^ (kOnes * 0x7F);
    const std::uint64_t is7F = (delete7F - kOnes) & ~delete7F & kHighBits;
    return (below20 | is7F) != 0;
}

std::uint64_t Load(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace

bool HasControl(std::string_view text) {
    const char* bytes = text.data();
    const std::size_t size = text.size();
    if (size < 8) {
        std::uint64_t word = 0x6161616161616161ULL;  // "aaaaaaaa" around a short text
        std::memcpy(&word, bytes, size);
        return HasControlByte(word);
    }
    for (std::size_t i = 0; i + 8 < size; i += 8) {
        if (HasControlByte(Load(bytes + i))) return true;
    }
    return HasControlByte(Load(bytes + size - 8));  // the last eight, overlapping
}

std::string_view EscapedForDisplay(std::string_view text, std::string& scratch) {
    static constexpr char kHex[] = "0123456789abcdef";
    scratch.clear();
    for (char c : text) {
        if (!IsControl(c)) {
            scratch.push_back(c);
        } else if (c == '\n') {
            scratch.append("\\n");
        } else if (c == '\t') {
            scratch.append("\\t");
        } else {
            const auto byte = static_cast<unsigned char>(c);
            scratch.append("\\x");
            scratch.push_back(kHex[byte >> 4]);
            scratch.push_back(kHex[byte & 0x0F]);
        }
    }
    return scratch;
}

std::string Displayed(std::string_view text, const PathRules& rules) {
    std::string scratch;
    return std::string(ForDisplay(text, rules, scratch));
}
