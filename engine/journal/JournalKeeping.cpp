#include "JournalKeeping.h"

#include <algorithm>

#include "JournalNames.h"

namespace {

// The most runs that one millisecond's names tell apart (JournalName reads
// four digits of sequence).
constexpr int kMostPerTime = 9999;

// Whether the journal's run is still going: its writer holds the file.
bool StillWritten(IJournalStore& store, const std::string& name) {
    const std::unique_ptr<IJournalFile> file = store.OpenToRead(store.PathOf(name));
    return file != nullptr && file->InUse();
}

}  // namespace

std::unique_ptr<IJournalFile> CreateJournalFile(IJournalStore& store, const LocalTime& started, std::string& path) {
    // The sequence goes on from the highest of the same time, never into a
    // gap that pruning left: a later run always sorts after an earlier one.
    const std::string time = JournalTime(started);
    // Listed once: the new journal is not among them, and stays.
    const std::vector<JournalName> journals = JournalNamesLatestFirst(store.Names());
    int highest = 0;
    for (const JournalName& journal : journals) {
        if (journal.time == time) highest = std::max(highest, journal.sequence);
    }
    std::unique_ptr<IJournalFile> file;
    std::string name;
    // A name taken meanwhile belongs to a run of another process: on to the next.
    for (int sequence = highest + 1; file == nullptr && sequence <= kMostPerTime; ++sequence) {
        bool taken = false;
        name = JournalFileName(started, sequence);
        file = store.Create(name, path, taken);
        if (file == nullptr && !taken) return nullptr;
    }
    if (file == nullptr) return nullptr;

    // The new journal stays even when a clock set back makes it look old,
    // and so does one whose run is still going.
    std::size_t kept = 1;
    for (const JournalName& journal : journals) {
        if (kept < kJournalsKept) {
            ++kept;
        } else if (!StillWritten(store, journal.name)) {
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
