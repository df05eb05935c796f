#pragma once

#include <string>
#include <vector>

#include "FileSystem.h"
#include "JournalStore.h"
#include "RunHost.h"

struct JournalRecord {
    std::string oldPath;
    std::string newPath;
    FileIdentity identity;
};

// What a journal says about its run.
struct JournalContents {
    LocalTime started;
    std::string topDirectory;
    std::vector<JournalRecord> records;  // in the order they were written
    bool ended = false;                  // the END record is there: the run finished
    int renamedFiles = 0;                // as the END record counts them
    bool undone = false;
    bool endsWithLineBreak = true;
};

enum class JournalReadResult { Read, Unreadable, NotAJournal };

// Reads the journal at path through the store. A last line without its line
// break was never written in full and is left out.
JournalReadResult ReadJournal(IJournalStore& files, const std::string& path, JournalContents& contents);
