#pragma once

#include "FileSystem.h"
#include "Protocol.h"
#include "RunHost.h"
#include "RunSettings.h"

struct RunOutcome {
    bool completed = false;  // false when the run was cancelled before its scan
    bool stopped = false;    // the host asked to stop during the scan
    ScanTotals totals;
};

// One press of the Scan button: checks, protocol, log, scan, summary, status.
RunOutcome RunScan(RunSettings& settings, IRunHost& host, IFileSystem& fileSystem, IClock& clock);

// The same run without the input checks, the status line and the closing step.
RunOutcome RunTest(RunSettings& settings, IRunHost& host, IFileSystem& fileSystem, IClock& clock);
