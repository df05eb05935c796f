/*
 * Judges names by their text alone, without looking at the disk. IsRenameARunMakes passes both
 * names through NamesOneEntry before it compares them, and KeepRules::Renaming relies on it for
 * each rename. IsValidPrefix stands apart and checks the text put before the number.
 */
#include "NameRules.h"

#include <algorithm>

#include "Ascii.h"
#include "ByteScan.h"

bool NamesOneEntry(std::string_view name, const PathRules& rules) {
    if (name.empty() || name == "." || name == "..") return false;
    // The two platforms' stops as scans made at compile time; other rules
    // go one byte at a time.
    if (!rules.driveLetters && rules.separators == "/") return ByteScan<1, '/'>::Find(name) == name.size();
    if (rules.driveLetters && rules.separators == "\\/") {
        return ByteScan<1, '\\', '/', ':'>::Find(name) == name.size();
    }
    return std::none_of(name.begin(), name.end(), [&rules](char c) {
        return c == '\0' || (c == ':' && rules.driveLetters) || rules.separators.find(c) != std::string_view::npos;
    });
}

bool IsRenameARunMakes(std::string_view oldName, std::string_view newName, const PathRules& rules) {
    if (!NamesOneEntry(oldName, rules) || !NamesOneEntry(newName, rules)) return false;
    std::string_view base;
    std::string_view extension;
    SplitName(oldName, base, extension);
    // For "a.jpg" the new name needs at least 4 + 5 = 9 characters; this also keeps the
    // subtractions here and below from wrapping under zero.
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
    // Unsigned, or the bytes of UTF-8 letters could be negative and pass for control characters.
    // An empty prefix is valid.
    for (unsigned char c : prefix) {
        if (c <= 0x1F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}
