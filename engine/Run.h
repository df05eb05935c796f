#pragma once

#include "FileSystem.h"
#include "RunHost.h"
#include "RunJournal.h"
#include "RunSettingsSource.h"
#include "ScanTotals.h"

struct RunOutcome {
    bool completed = false;  // false when the run was cancelled before its scan
    bool stopped = false;    // the host asked to stop during the scan
    // Asked for a log file's name, the user chose to go on without a log.
    bool wentOnWithoutLog = false;
    bool logIncomplete = false;      // the log could not be written in full
    bool journalIncomplete = false;  // the journal could not be written in full
    // The journal could not be made, and the run renamed nothing (not completed).
    bool journalNotMade = false;
    ScanTotals totals;
};

// One press of the Scan button: reads the settings, checks them, then
// protocol, log, scan, summary, status. A real run records its renames in
// the journal when one is given; when it cannot be made, withoutJournal
// says whether the run renames nothing or asks first.
RunOutcome RunScan(IRunSettingsSource& controls, IRunHost& host, IFileSystem& fileSystem, IClock& clock,
                   IRunJournal* journal = nullptr, WithoutJournal withoutJournal = WithoutJournal::Refuse);

// The run of the hidden Test button: the same without the input checks, the
// status line and the closing step, numbering from start, the start number
// as it stood before the settings were read.
RunOutcome RunTestButtonScan(int start, IRunSettingsSource& controls, IRunHost& host, IFileSystem& fileSystem,
                             IClock& clock, IRunJournal* journal = nullptr,
                             WithoutJournal withoutJournal = WithoutJournal::Refuse);
