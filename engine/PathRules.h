#pragma once

#include <string>
#include <string_view>

// How a platform writes paths. The name split and the derived names both take
// their separators from here, so a front end for another platform only picks
// another set of rules.
struct PathRules {
    bool driveLetters;            // "C:" prefix is a drive designator
    std::string_view separators;  // characters that end a directory in a split
    char componentSeparator;      // where DeriveNameFromPath cuts a path
    bool escapeControls;          // names may hold control characters: show them escaped
};

// Under Wine a Windows build lists the names Linux made, control characters
// and all: both show them escaped.
inline constexpr PathRules kWindowsPathRules{true, "\\/", '\\', true};
inline constexpr PathRules kPosixPathRules{false, "/", '/', true};

// A path split the way the C runtime's _splitpath splits it. The views point
// into the string that was split.
struct PathParts {
    std::string_view drive;
    std::string_view directory;  // up to and including the last separator
    std::string_view baseName;   // up to the last dot of the rest
    std::string_view extension;  // from that dot on, dot included; may be empty
};

PathParts SplitPath(std::string_view path, const PathRules& rules = kWindowsPathRules);

// A plain name, which holds no separator, split into base name and extension
// as SplitPath splits the rest of a path.
inline void SplitName(std::string_view name, std::string_view& baseName, std::string_view& extension) {
    const std::size_t lastDot = name.rfind('.');
    baseName = name.substr(0, lastDot);
    extension = lastDot == std::string_view::npos ? std::string_view() : name.substr(lastDot);
}

// A directory's path from the beginning of its entries' full paths ("C:\F\",
// "/home/f/"): without the last separator, unless that is all a root has
// ("C:\", "/").
inline std::string_view DirectoryPathOf(std::string_view namePrefix) {
    const std::size_t size = namePrefix.size();
    return size > 1 && namePrefix[size - 2] != ':' ? namePrefix.substr(0, size - 1) : namePrefix;
}

// The directory's own name as a name prefix; "Meier, Hans" gives " HansMeier".
std::string DeriveNameFromPath(std::string_view path, const PathRules& rules = kWindowsPathRules);
