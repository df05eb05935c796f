#include "NameRules.h"

#include "Ascii.h"

bool NamesOneEntry(std::string_view name, const PathRules& rules) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('\0') != std::string_view::npos) return false;
    if (name.find_first_of(rules.separators) != std::string_view::npos) return false;
    return !rules.driveLetters || name.find(':') == std::string_view::npos;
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
