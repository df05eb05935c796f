/*
 * Cuts paths into parts and derives a name from a path's last piece, by the platform rules handed
 * in. SplitPath and DeriveNameFromPath both drop the drive first, so its colon never ends up in a
 * name part. The parts are views into the caller's path, while the derived name is a string of its
 * own.
 */
#include "PathRules.h"

namespace {

bool IsSeparator(char c, const PathRules& rules) {
    for (char separator : rules.separators) {
        if (c == separator) return true;
    }
    return false;
}

bool HasDrive(std::string_view path, const PathRules& rules) {
    return rules.driveLetters && path.size() >= 2 && path[1] == ':';
}

// The pieces of text between separators, empty ones left out.
template <typename Visit>
void ForEachPiece(std::string_view text, char separator, Visit visit) {
    std::size_t begin = 0;
    // A visit that returns false ends the walk. After the last piece begin is size + 1, which ends
    // the loop; without that step past the end it would not stop.
    while (begin <= text.size()) {
        std::size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) end = text.size();
        if (end > begin && !visit(text.substr(begin, end - begin))) return;
        begin = end + 1;
    }
}

}  // namespace

PathParts SplitPath(std::string_view path, const PathRules& rules) {
    PathParts parts;
    if (HasDrive(path, rules)) {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    // By the Windows rules "C:\a\b.txt" gives "C:", "\a\", "b" and ".txt"; without a separator the
    // directory is empty.
    std::size_t restBegins = path.size();
    while (restBegins > 0 && !IsSeparator(path[restBegins - 1], rules)) --restBegins;
    parts.directory = path.substr(0, restBegins);
    SplitName(path.substr(restBegins), parts.baseName, parts.extension);
    return parts;
}

std::string DeriveNameFromPath(std::string_view path, const PathRules& rules) {
    if (HasDrive(path, rules)) path.remove_prefix(2);

    std::string_view component;
    ForEachPiece(path, rules.componentSeparator, [&](std::string_view piece) {
        // Each piece replaces the one before, so the last one that is not empty remains:
        // "/home/f/" gives "f", and "/" gives an empty name.
        component = piece;
        return true;
    });
    if (component.find(',') == std::string_view::npos) return std::string(component);

    // "Meier, Hans" gives " Hans" + "Meier"; further pieces are dropped, and a
    // component with only one piece gives that piece.
    std::string_view first;
    std::string_view second;
    int count = 0;
    ForEachPiece(component, ',', [&](std::string_view piece) {
        (count == 0 ? first : second) = piece;
        return ++count < 2;
    });
    std::string name(second);
    name += first;
    return name;
}
