#include "JournalVersions.h"

#include <map>
#include <string>
#include <string_view>

namespace {

// The directory of a full path, up to and including its last separator.
std::string_view DirectoryOf(std::string_view path, const PathRules& rules) {
    const PathParts parts = SplitPath(path, rules);
    return path.substr(0, parts.drive.size() + parts.directory.size());
}

// Journals before version 3 held their text in the platform's code of their time.
void ToEngineText(const IEarlierJournals& earlier, JournalContents& journal) {
    earlier.ToEngineText(journal.topDirectory);
    for (JournalDirectory& directory : journal.directories) earlier.ToEngineText(directory.name);
    for (JournalRecord& record : journal.records) {
        earlier.ToEngineText(record.oldName);
        earlier.ToEngineText(record.newName);
    }
}

// Journals of version 1 named files by full paths: each record goes into its
// directory under the top, each level made once, as version 2 names them. A
// record outside the top, or across two directories, keeps its paths.
void PlaceFullPathRecords(JournalContents& journal, const PathRules& rules) {
    std::string top = journal.topDirectory;
    if (top.empty() || rules.separators.find(top.back()) == std::string_view::npos) {
        top.push_back(rules.componentSeparator);
    }
    std::map<std::string, std::size_t, std::less<>> placed{{std::string(), 0}};  // relative path to directory
    for (JournalRecord& record : journal.records) {
        // One that does not parse is refused as it stands.
        if (record.fault != RecordFault::None) continue;
        const std::string_view oldDirectory = DirectoryOf(record.oldName, rules);
        const std::string_view newDirectory = DirectoryOf(record.newName, rules);
        if (oldDirectory != newDirectory || newDirectory.compare(0, top.size(), top) != 0 ||
            newDirectory.size() < top.size()) {
            record.outsideTop = true;
            continue;
        }
        std::string_view rest = newDirectory.substr(top.size());
        std::size_t parent = 0;
        std::string relative;
        while (!rest.empty()) {
            const std::size_t end = rest.find_first_of(rules.separators);
            const std::string_view name = rest.substr(0, end);
            if (name.empty() || name == "." || name == "..") break;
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
        if (!rest.empty()) {
            record.outsideTop = true;
            continue;
        }
        record.directory = parent;
        const std::size_t directoryLength = newDirectory.size();
        record.oldName.erase(0, directoryLength);
        record.newName.erase(0, directoryLength);
    }
}

}  // namespace

void IntoTodaysShape(int version, const PathRules& rules, const IEarlierJournals& earlier, JournalContents& journal) {
    // Until version 4 the listing's order was the one called "name".
    if (version < 4 && journal.settings.m_nOrder == kOrderByName) journal.settings.m_nOrder = kOrderListed;
    if (version >= 4) return;
    if (version == 3) {
        journal.identities = RecordIdentities::Version3;
        return;
    }
    ToEngineText(earlier, journal);
    journal.identities = version == 2 ? RecordIdentities::Earlier : RecordIdentities::EarlierByLeadingParts;
    if (version == 1) PlaceFullPathRecords(journal, rules);
}
