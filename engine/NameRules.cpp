#include "NameRules.h"

#include <cstdint>

#include "Ascii.h"

bool NamesOneEntry(std::string_view name, const PathRules& rules) {
    if (name.empty() || name == "." || name == "..") return false;
    // The bytes that end an entry's name, as a set: every file of a run
    // passes here, and a test a byte costs less than a search for each.
    std::uint64_t stops[4] = {1, 0, 0, 0};  // NUL
    const auto stop = [&stops](unsigned char c) { stops[c >> 6] |= std::uint64_t{1} << (c & 63); };
    for (const char separator : rules.separators) stop(static_cast<unsigned char>(separator));
    if (rules.driveLetters) stop(':');
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((stops[byte >> 6] >> (byte & 63)) & 1) return false;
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
