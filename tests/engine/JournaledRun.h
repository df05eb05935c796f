#pragma once

#include <string>

#include "Journal.h"
#include "Run.h"
#include "ScriptedHost.h"
#include "Undo.h"

// A run journaled into store, with a fresh host, as the journal tests make
// them; journalPath gets the journal's file.
inline RunOutcome RunJournaled(RunSettings& settings, ScriptedHost& host, IFileSystem& fileSystem, IClock& clock,
                               IJournalStore& store, std::string& journalPath) {
    Journal journal(store);
    host = ScriptedHost();
    const RunOutcome outcome = ScriptedRunScan(settings, host, fileSystem, clock, &journal);
    journalPath = journal.Path();
    return outcome;
}

// The undo asked for, of the runs in store, with a fresh host.
inline UndoOutcome UndoJournaled(const UndoRequest& request, IJournalStore& store, IFileSystem& fileSystem,
                                 const IEarlierJournals& earlier, ScriptedHost& host, IClock& clock) {
    host = ScriptedHost();
    return UndoRun(request, store, fileSystem, earlier, host, clock);
}
