#pragma once

#include "JournalReader.h"
#include "JournalStore.h"
#include "RunHost.h"

struct UndoCounts {
    int undone = 0;
    int left = 0;
    int failed = 0;
    // Of left: records that did not parse. The journal cannot say what they
    // renamed, so it stays open.
    int unparsed = 0;
};

// Appends the UNDONE record to the journal the undo read, through the file
// it read it from, and closes it; false when it cannot be written.
bool MarkJournalUndone(IJournalFile& file, const JournalContents& contents, const LocalTime& when,
                       const UndoCounts& counts);
