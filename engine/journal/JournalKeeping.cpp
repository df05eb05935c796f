#include "JournalKeeping.h"

#include "JournalNames.h"

namespace {

// Runs of one second beyond this many are not worth a journal each.
constexpr int kMostPerSecond = 1000;

}  // namespace

std::unique_ptr<IJournalFile> CreateJournalFile(IJournalStore& store, const LocalTime& started, std::string& path) {
    std::unique_ptr<IJournalFile> file;
    std::string name;
    for (int sequence = 1; file == nullptr && sequence <= kMostPerSecond; ++sequence) {
        bool taken = false;
        name = JournalFileName(started, sequence);
        file = store.Create(name, path, taken);
        if (file == nullptr && !taken) return nullptr;
    }
    if (file == nullptr) return nullptr;

    // The new journal stays even when a clock set back makes it look old.
    std::size_t kept = 1;
    for (const JournalName& journal : JournalNamesLatestFirst(store.Names())) {
        if (journal.name == name) continue;
        if (kept < kJournalsKept) {
            ++kept;
        } else {
            store.Remove(journal.name);
        }
    }
    return file;
}

std::vector<std::string> JournalsLatestFirst(IJournalStore& store) {
    std::vector<std::string> paths;
    for (const JournalName& journal : JournalNamesLatestFirst(store.Names())) paths.push_back(store.PathOf(journal.name));
    return paths;
}
