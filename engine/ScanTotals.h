#pragma once

// Why a run ended before its last file.
enum class StopReason {
    None,
    Asked,          // the host asked to stop
    JournalFailed,  // the journal could not be written: no rename without its record
};

// Counts of one run over the whole directory tree.
struct ScanTotals {
    int renamableFiles = 0;
    int renamedFiles = 0;
    int examinedPaths = 0;
    int failedFiles = 0;          // files with an ERROR line
    int unlistedDirectories = 0;  // directories that could not be listed
    long long filesHandled = 0;   // files with a KEEP, DONE or ERROR line
    StopReason stop = StopReason::None;

    bool Stopped() const { return stop != StopReason::None; }
};
