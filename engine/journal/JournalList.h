#pragma once

#include <string>
#include <vector>

#include "EarlierJournals.h"
#include "JournalReader.h"
#include "JournalStore.h"
#include "PathRules.h"

// One journal of the user's journal directory, as a list of them shows it.
struct JournalSummary {
    std::string path;  // its full path, as an undo of it is named
    std::string time;  // the run's start as the journal's name writes it (JournalTime)
    JournalReadResult read = JournalReadResult::Unreadable;
    // The rest only when read is Read.
    std::string topDirectory;
    bool ended = false;  // a run that was killed has no count: renames are its records
    int renames = 0;
    bool undone = false;
};

// The journals the store keeps, the latest first, each read without taking
// it from a run still going or an undo (those are InUse).
std::vector<JournalSummary> ListJournals(IJournalStore& store, const PathRules& rules,
                                         const IEarlierJournals& earlier);
