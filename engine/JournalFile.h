#pragma once

#include <string>
#include <vector>

#include "FileSystem.h"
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

// A last line without its line break was never written in full and is left out.
JournalReadResult ReadJournal(const std::string& path, JournalContents& contents);

struct UndoCounts {
    int undone = 0;
    int left = 0;
    int failed = 0;
};

// Appends the UNDONE record; false when it cannot be written.
bool MarkJournalUndone(const std::string& path, const JournalContents& contents, const LocalTime& when,
                       const UndoCounts& counts);
