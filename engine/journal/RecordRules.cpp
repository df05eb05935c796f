/*
 * Decides whether a record's two names could come from a run's rename, and turns records of full
 * paths into names within a tree of directories. A failed check is reported as a RecordFault,
 * returned for one pair of names or stored in the record's slot of faults. Placing cuts the names
 * out of the paths but does not check them: that is left to CheckNames.
 */
#include "RecordRules.h"

#include <map>
#include <string>

#include "Ascii.h"

namespace {

// The directory of a full path, up to and including its last separator.
std::string_view DirectoryOf(std::string_view path, const PathRules& rules) {
    const PathParts parts = SplitPath(path, rules);
    return path.substr(0, parts.drive.size() + parts.directory.size());
}

}  // namespace

bool NamesOneEntry(std::string_view name, const PathRules& rules) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('\0') != std::string_view::npos) return false;
    if (name.find_first_of(rules.separators) != std::string_view::npos) return false;
    return !rules.driveLetters || name.find(':') == std::string_view::npos;
}

RecordFault CheckNames(std::string_view oldName, std::string_view newName, const PathRules& rules) {
    if (!NamesOneEntry(oldName, rules) || !NamesOneEntry(newName, rules)) return RecordFault::NotARunsName;
    std::string_view base;
    std::string_view extension;
    SplitName(oldName, base, extension);
    // The length test comes first: it keeps both this substr and the loop's start below from
    // wrapping under zero. With a four-character extension the new name needs at least nine
    // characters.
    if (newName.size() < extension.size() + 5 || newName.substr(newName.size() - extension.size()) != extension) {
        return RecordFault::NotARunsName;
    }
    const std::string_view number = newName.substr(0, newName.size() - extension.size());
    // Just the five characters before the extension are looked at, so a longer number passes as
    // well.
    for (std::size_t i = number.size() - 5; i < number.size(); ++i) {
        if (!IsAsciiDigit(number[i])) return RecordFault::NotARunsName;
    }
    return RecordFault::None;
}

// Needs journal.directories[0] to be the top already, and faults to have an entry for each record.
void PlaceFullPathRecords(JournalContents& journal, const PathRules& rules, std::vector<RecordFault>& faults) {
    // Ending the top in a separator makes the prefix test stop at a whole name: "/photos/" does
    // not match "/photos2/".
    std::string top = journal.topDirectory;
    if (top.empty() || rules.separators.find(top.back()) == std::string_view::npos) {
        top.push_back(rules.componentSeparator);
    }
    std::map<std::string, std::size_t, std::less<>> placed{{std::string(), 0}};  // relative path to directory
    for (std::size_t i = 0; i < journal.records.size(); ++i) {
        JournalRecord& record = journal.records[i];
        const std::string_view oldDirectory = DirectoryOf(record.oldPath, rules);
        const std::string_view newDirectory = DirectoryOf(record.newPath, rules);
        if (oldDirectory != newDirectory || newDirectory.compare(0, top.size(), top) != 0 ||
            newDirectory.size() < top.size()) {
            // The record keeps its names and directory as they were; the others are still placed.
            faults[i] = RecordFault::OutsideTop;
            continue;
        }
        record.oldName = record.oldPath.substr(oldDirectory.size());
        record.newName = record.newPath.substr(newDirectory.size());
        // Each level below the top, made once.
        std::string_view rest = newDirectory.substr(top.size());
        std::size_t parent = 0;
        std::string relative;
        while (!rest.empty() && faults[i] == RecordFault::None) {
            const std::size_t end = rest.find_first_of(rules.separators);
            const std::string_view name = rest.substr(0, end);
            if (name.empty() || name == "." || name == "..") faults[i] = RecordFault::OutsideTop;
            // The key is built with one separator whatever the path used, so both spellings find
            // the same directory. For "a/b/" the keys are "a/" and "a/b/"; a later "a/c/" finds
            // "a/" and adds just one directory.
            relative.append(name).push_back(rules.componentSeparator);
            const auto found = placed.find(relative);
            if (found != placed.end()) {
                parent = found->second;
            } else {
                JournalDirectory directory;
                directory.parent = parent;
                directory.depth = journal.directories[parent].depth + 1;
                directory.name.assign(name);
                journal.directories.push_back(std::move(directory));
                parent = journal.directories.size() - 1;
                placed.emplace(relative, parent);
            }
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        record.directory = parent;
    }
}
