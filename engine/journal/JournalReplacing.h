#pragma once

#include <cstddef>
#include <string_view>

#include "JournalStore.h"

// A journal is written anew only over an empty file or one that begins as a
// journal: whatever else stands at its path (a log, a photo) stays as it is.

// How many of a file's first bytes tell a journal.
inline constexpr std::size_t kJournalStartBytes = 64;

// Whether a journal may replace the file that begins with these bytes (up
// to kJournalStartBytes): none, or the magic and a tab.
bool JournalMayReplace(std::string_view firstBytes);

// A platform's journal file opened for reading and writing as it is, to be
// written anew.
class IReplaceableJournalFile : public IJournalFile {
public:
    // Empties the file; what is written next goes to its start, as text.
    virtual bool Empty() = 0;
};

// Reads the first bytes of such a file and empties it when a journal may
// replace it; false, leaving any other file as it is.
bool EmptyForJournal(IReplaceableJournalFile& file);
