#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EarlierJournals.h"
#include "FileSystem.h"
#include "JournalStore.h"
#include "PathRules.h"
#include "RunHost.h"
#include "RunSettings.h"

// A directory a run renamed in, within the one above it; the first of a
// journal's directories is its top.
struct JournalDirectory {
    std::size_t parent = 0;  // index among the journal's directories; the top's is its own
    std::size_t depth = 0;   // the top's is 0
    std::string name;        // within the parent; empty for the top
    FileIdentity identity;   // all zero where the journal does not say
};

// Why a RENAME line does not parse.
enum class RecordFault {
    None,
    Fields,    // not the fields of a record
    Identity,  // its identity does not parse
    Name,      // an escape in a name is not '%' and two hex digits
};

struct JournalRecord {
    std::size_t directory = 0;  // index among the journal's directories
    std::string oldName;        // as the journal gives them, which need not be plain names
    std::string newName;        // (a record that does not parse: its fields as they stand)
    FileIdentity identity;
    // A record that does not parse is kept, so that it is refused in its place.
    RecordFault fault = RecordFault::None;
    // A record of full paths (journals of version 1) that lie outside the
    // top or in two directories: its names are those paths, its directory
    // the top.
    bool outsideTop = false;
};

// How the identities of a journal's records are asked for and compared.
// Journals before version 3 recorded what the platform of their time gave.
enum class RecordIdentities {
    Current,                // as IDirectory::Identify gives them, under the bound (see IsRecordedFile)
    Version3,               // as IDirectory::IdentifyAsVersion3 gives them
    Earlier,                // as IEarlierJournals::Identify gives them
    EarlierByLeadingParts,  // the same, by the first two parts and the third where one was recorded
};

// What a journal says about its run, in today's shape whatever its version.
struct JournalContents {
    LocalTime started;
    std::string topDirectory;
    FileIdentity topIdentity;                   // all zero in journals of version 1; known from version 3
    std::uint64_t bornBefore = 0;               // the bound of its files' births; zero before version 4
    std::vector<JournalDirectory> directories;  // the top first
    std::vector<JournalRecord> records;         // in the order they were written
    RecordIdentities identities = RecordIdentities::Current;
    bool ended = false;                         // the END record is there: the run finished
    int renamedFiles = 0;                       // as the END record counts them
    bool undone = false;
    bool endsWithLineBreak = true;
    bool malformed = false;  // a DIRECTORY record that fits no directory before it
    // As the SETTINGS record gives them, by today's meaning; the defaults
    // where it says nothing. It names no path: that is topDirectory.
    RunSettings settings;
};

enum class JournalReadResult { Read, Unreadable, NotAJournal, InUse };

// No record is longer than this, whatever names it holds; a longer line
// makes the file no journal that can be read.
inline constexpr std::size_t kLongestJournalLine = 1 << 20;

// Reads the journal at path through the store, of any version, into today's
// shape; rules are those of the paths it holds, earlier tells what journals
// before version 3 meant. A last line without its line break was never
// written in full and is left out. A journal of version 3 without a known
// TOP cannot say where it renamed and is read as Unreadable.
JournalReadResult ReadJournal(IJournalStore& files, const std::string& path, const PathRules& rules,
                              const IEarlierJournals& earlier, JournalContents& contents);

// The same for an undo: the journal is opened with IJournalStore::OpenToUndo
// and stays open in file, locked, to be marked through it; file is null
// unless it was opened.
JournalReadResult ReadJournalToUndo(IJournalStore& files, const std::string& path, const PathRules& rules,
                                    const IEarlierJournals& earlier, JournalContents& contents,
                                    std::unique_ptr<IJournalFile>& file);

// A directory of the journal by its full path: the top's, and the names of
// the levels below it joined by separator.
std::string DirectoryPath(const JournalContents& journal, std::size_t directory, char separator);
