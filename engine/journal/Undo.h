#pragma once

#include <string>

#include "EarlierJournals.h"
#include "FileSystem.h"
#include "JournalMark.h"
#include "JournalReader.h"
#include "JournalStore.h"
#include "RunHost.h"

struct UndoRequest {
    std::string journal;    // the journal to undo; empty: the latest run not yet undone
    bool simulate = false;  // say what would be done, rename nothing
    bool ask = false;       // ask before undoing; never when simulating
};

// How an undo ended.
enum class UndoEnd {
    Completed,         // every record was handled
    MarkFailed,        // every record was handled, but the journal could not be marked as undone
    Stopped,           // the host asked to stop
    NothingToUndo,     // no run left, or the run was undone already or renamed nothing
    Declined,          // the question was answered No: nothing was done
    Unreadable,        // the journal could not be read, or is none
    InUse,             // the journal, named or the latest, belongs to a run that still goes or is being undone
    TopDirectoryGone,  // the run's top directory is gone or another one: nothing was done
};

struct UndoOutcome {
    UndoEnd end = UndoEnd::Unreadable;  // until a journal is read
    std::string journal;  // the journal that was undone
    // The records' verdicts; a failed one (a rename back that failed, a
    // directory not reached) leaves the journal open for another undo.
    UndoCounts counts;
};

// Reverses a run from its journal, last rename first: NEW goes back to OLD
// only when NEW is still the file that was renamed and OLD is free. Every
// record gets a line in the protocol; the journal is marked as undone. Every
// file is reached through the directory object of its record's directory;
// journals, also one named, are opened through the store and held locked
// for the whole undo, and marked through the file read, so that a run that
// still goes is never passed and a second undo of one journal is refused.
// earlier tells what journals before version 3 meant.
UndoOutcome UndoRun(const UndoRequest& request, IJournalStore& store, IFileSystem& fileSystem,
                    const IEarlierJournals& earlier, IRunHost& host, IClock& clock);
