#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace byte_scan_detail {

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

inline std::uint64_t Word(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether a byte of word is below limit (at most 0x80). Exact for the word
// as a whole: a false mark only ever stands above a true one.
constexpr bool HasByteBelow(std::uint64_t word, unsigned limit) {
    return ((word - kEveryByte * limit) & ~word & (kEveryByte << 7)) != 0;
}

}  // namespace byte_scan_detail

// Finding the first byte of a small set in a name, eight bytes at a time:
// every name a run lists or makes passes several such searches. The set is
// the bytes below Below (at most 0x80) and the bytes listed, all known at
// compile time, so that each test on a word is a few instructions.
template <unsigned char Below, unsigned char... Bytes>
class ByteScan {
    static_assert(Below <= 0x80, "a word test needs no high bit");

public:
    static constexpr bool Matches(unsigned char byte) { return byte < Below || ((byte == Bytes) || ...); }

    // The offset of the first byte of the set in text, or text.size().
    static std::size_t Find(std::string_view text) {
        std::size_t at = 0;
        for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
            if (MayHold(byte_scan_detail::Word(text.data() + at))) return FindFrom(text, at);
        }
        // The last word ends with the text, over bytes looked at already.
        if (at < text.size() && text.size() >= sizeof(std::uint64_t) &&
            !MayHold(byte_scan_detail::Word(text.data() + text.size() - sizeof(std::uint64_t)))) {
            return text.size();
        }
        return FindFrom(text, at);
    }

private:
    static bool MayHold(std::uint64_t word) {
        using namespace byte_scan_detail;
        return (Below != 0 && HasByteBelow(word, Below)) || (HasByteBelow(word ^ (kEveryByte * Bytes), 1) || ...);
    }

    static std::size_t FindFrom(std::string_view text, std::size_t at) {
        while (at < text.size() && !Matches(static_cast<unsigned char>(text[at]))) ++at;
        return at;
    }
};
