#include "NameRules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "Ascii.h"

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

// Whether a byte of word is zero; the test is exact, as a false mark only
// ever stands above a true one.
constexpr bool HasZeroByte(std::uint64_t word) { return ((word - kOnes) & ~word & (kOnes << 7)) != 0; }

bool IsStop(char c, const PathRules& rules) {
    return c == '\0' || (c == ':' && rules.driveLetters) || rules.separators.find(c) != std::string_view::npos;
}

}  // namespace

bool NamesOneEntry(std::string_view name, const PathRules& rules) {
    if (name.empty() || name == "." || name == "..") return false;
    // Every file of a run passes here twice: eight bytes are looked at in
    // one go, each stop byte repeated across a word, which a word holds
    // where its XOR with it holds a zero byte.
    std::uint64_t stops[4] = {0};  // NUL
    std::size_t stopCount = 1;
    const std::size_t wanted = 1 + rules.separators.size() + (rules.driveLetters ? 1 : 0);
    if (name.size() < sizeof(std::uint64_t) || wanted > std::size(stops)) {
        return std::none_of(name.begin(), name.end(), [&rules](char c) { return IsStop(c, rules); });
    }
    for (const char separator : rules.separators) stops[stopCount++] = kOnes * static_cast<unsigned char>(separator);
    if (rules.driveLetters) stops[stopCount++] = kOnes * static_cast<unsigned char>(':');
    for (std::size_t at = 0; at < name.size(); at += sizeof(std::uint64_t)) {
        // The last word ends with the name, over bytes looked at already.
        std::uint64_t word;
        std::memcpy(&word, name.data() + std::min(at, name.size() - sizeof word), sizeof word);
        for (std::size_t i = 0; i < stopCount; ++i) {
            if (HasZeroByte(word ^ stops[i])) return false;
        }
    }
    return true;
}

bool IsRenameARunMakes(std::string_view oldName, std::string_view newName, const PathRules& rules) {
    if (!NamesOneEntry(oldName, rules) || !NamesOneEntry(newName, rules)) return false;
    std::string_view base;
    std::string_view extension;
    SplitName(oldName, base, extension);
    if (newName.size() < extension.size() + 5 || newName.substr(newName.size() - extension.size()) != extension) {
        return false;
    }
    const std::string_view number = newName.substr(0, newName.size() - extension.size());
    for (std::size_t i = number.size() - 5; i < number.size(); ++i) {
        if (!IsAsciiDigit(number[i])) return false;
    }
    return true;
}

bool IsValidPrefix(std::string_view prefix) {
    constexpr std::string_view kForbidden = "\\/:*?\"<>|";
    for (unsigned char c : prefix) {
        if (c <= 0x1F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}
