#pragma once

#include <string>
#include <string_view>

#include "FileSystem.h"
#include "Protocol.h"
#include "RunHost.h"
#include "RunSettings.h"

// Where a real run records its renames before it makes them, so that the run
// can be undone, also after the process was killed halfway.
class IRunJournal {
public:
    virtual ~IRunJournal() = default;

    // Before the scan of a real run. False when the journal cannot be written;
    // the run warns and goes on without it.
    virtual bool Begin(const RunSettings& settings, const LocalTime& started, const std::string& topDirectory) = 0;
    // A rename about to be made: the directory as the file's full path begins
    // (up to and including its last separator, so that directory + name is
    // the full path), the file's present and new name and its identity as
    // listed. Kept until Commit.
    virtual void Add(std::string_view directory, std::string_view oldName, std::string_view newName,
                     const FileIdentity& identity) = 0;
    // Hands what was added to the operating system. The scan calls it before
    // it makes any of the renames added since the last call. False once
    // writing has failed.
    virtual bool Commit() = 0;
    // After the scan: the totals and the end time.
    virtual bool End(const ScanTotals& totals, const LocalTime& ended) = 0;
    // The warning for a journal that could not be written, naming it.
    virtual std::string FailureMessage() const = 0;
};
