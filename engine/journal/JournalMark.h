#pragma once

#include <string>

#include "JournalReader.h"
#include "JournalStore.h"
#include "RunHost.h"

struct UndoCounts {
    int undone = 0;
    int left = 0;
    int failed = 0;
};

// Appends the UNDONE record to the journal at path; false when it cannot be written.
bool MarkJournalUndone(IJournalStore& files, const std::string& path, const JournalContents& contents,
                       const LocalTime& when, const UndoCounts& counts);
