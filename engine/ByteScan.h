#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// Tests of eight bytes at once, for what looks at every byte of every name.
namespace byte_scan {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The high bit of each byte of word that is below bound (at most 0x80), and
// maybe of bytes above it: the borrow of a byte's subtraction reaches the
// high bit only when some byte is below. Zero exactly when none is below.
constexpr std::uint64_t Below(std::uint64_t word, unsigned bound) {
    return (word - kOnes * bound) & ~word & kHighBits;
}

// The same for bytes that are value.
constexpr std::uint64_t Equal(std::uint64_t word, unsigned char value) { return Below(word ^ (kOnes * value), 1); }

inline std::uint64_t Load(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether test holds for a word of text, read eight bytes at a time; the
// last word overlaps the one before, a text shorter than a word is filled up
// with filler, a byte for which test is false.
template <typename Test>
bool AnyWord(std::string_view text, char filler, Test test) {
    const char* bytes = text.data();
    const std::size_t size = text.size();
    if (size < sizeof(std::uint64_t)) {
        std::uint64_t word = kOnes * static_cast<unsigned char>(filler);
        if (size > 0) std::memcpy(&word, bytes, size);  // an empty view may have no bytes at all
        return test(word);
    }
    for (std::size_t i = 0; i + sizeof(std::uint64_t) < size; i += sizeof(std::uint64_t)) {
        if (test(Load(bytes + i))) return true;
    }
    return test(Load(bytes + size - sizeof(std::uint64_t)));
}

}  // namespace byte_scan
