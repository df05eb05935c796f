#pragma once

#include <cstdio>

#include "CliConsole.h"
#include "CommandLine.h"
#include "EarlierJournals.h"
#include "FileSystem.h"
#include "JournalStore.h"
#include "Run.h"
#include "RunHost.h"
#include "TextOutput.h"
#include "Undo.h"

// Exit statuses.
inline constexpr int kExitCompleted = 0;   // every rename succeeded
// An ERROR line, a directory not listed, or a log, journal or protocol not
// written in full.
inline constexpr int kExitTrouble = 1;
inline constexpr int kExitCancelled = 2;   // cancelled, stopped, or a wrong command line

struct CliPlatform {
    IFileSystem& fileSystem;
    const IEarlierJournals& earlierJournals;  // what journals before version 3 meant here
    IClock& clock;
    CommandLineRules rules;
    CliConsole console = {};
    IJournalStore* journals = nullptr;  // the user's journal directory and the door to journals; null: none
};

// Standard input, and where the text of standard output and standard error goes.
struct CliStreams {
    std::FILE* in;
    ITextOutput& out;
    ITextOutput& err;
};

// kadrix-cli: one run of the engine with the settings of the command line.
// Returns the exit status.
int RunCli(int argc, const char* const argv[], CliPlatform& platform, const CliStreams& streams);

// The exit status of a run that ended as outcome says; protocolIncomplete
// when standard output could not take the whole protocol.
int ExitStatusOfRun(const RunOutcome& outcome, bool protocolIncomplete);

// The same of an undo: as for a run, and trouble also when the journal
// could not be read, marked or followed to its top directory, or belongs to
// a run that still goes; cancelled also when there was nothing to undo.
int ExitStatusOfUndo(const UndoOutcome& outcome, bool protocolIncomplete);
