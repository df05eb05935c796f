/*
 * Builds the list of a store's journals by reading each one in full; a journal that cannot be read
 * keeps its entry, with the path, time and result only.
 */
#include "JournalList.h"

#include "JournalNames.h"

std::vector<JournalSummary> ListJournals(IJournalStore& store, const PathRules& rules,
                                         const IEarlierJournals& earlier) {
    std::vector<JournalSummary> list;
    for (const JournalName& name : JournalNamesLatestFirst(store.Names())) {
        JournalSummary summary;
        summary.path = store.PathOf(name.name);
        summary.time = name.time;
        JournalContents contents;
        summary.read = ReadJournal(store, summary.path, rules, earlier, contents);
        if (summary.read == JournalReadResult::Read) {
            summary.topDirectory = std::move(contents.topDirectory);
            summary.ended = contents.ended;
            // A killed run with seven RENAME lines counts 7, including lines that did not parse
            // and renames recorded but perhaps never made.
            summary.renames = contents.ended ? contents.renamedFiles : static_cast<int>(contents.records.size());
            summary.undone = contents.undone;
        }
        list.push_back(std::move(summary));
    }
    return list;
}
