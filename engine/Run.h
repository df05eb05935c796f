#pragma once

#include "FileSystem.h"
#include "Protocol.h"
#include "RunHost.h"
#include "RunJournal.h"
#include "RunSettings.h"

struct RunOutcome {
    bool completed = false;  // false when the run was cancelled before its scan
    bool stopped = false;    // the host asked to stop during the scan
    bool logIncomplete = false;      // the log could not be written in full
    bool journalIncomplete = false;  // the journal could not be written in full
    ScanTotals totals;
};

// One press of the Scan button: checks, protocol, log, scan, summary, status.
// A real run records its renames in the journal when one is given.
RunOutcome RunScan(RunSettings& settings, IRunHost& host, IFileSystem& fileSystem, IClock& clock,
                   IRunJournal* journal = nullptr);

// The same run without the input checks, the status line and the closing step.
RunOutcome RunTest(RunSettings& settings, IRunHost& host, IFileSystem& fileSystem, IClock& clock,
                   IRunJournal* journal = nullptr);
