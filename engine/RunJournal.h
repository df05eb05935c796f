#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FileSystem.h"
#include "ScanTotals.h"
#include "RunHost.h"
#include "RunSettings.h"

// What a real run does when its journal cannot be made: a run without one
// cannot be undone.
enum class WithoutJournal {
    Refuse,  // rename nothing
    Ask,     // ask whether to rename without it, No the default
};

// Where a real run records its renames before it makes them, so that the run
// can be undone, also after the process was killed halfway.
class IRunJournal {
public:
    virtual ~IRunJournal() = default;

    // Before the scan of a real run: the top directory by its full path and
    // its identity, and the top's IDirectory::BirthBound. False when the
    // journal cannot be written; the run then renames nothing, unless the
    // user chooses to go on without it (WithoutJournal).
    virtual bool Begin(const RunSettings& settings, const LocalTime& started, const std::string& topDirectory,
                       const FileIdentity& topIdentity, std::uint64_t bornBefore) = 0;
    // The scan goes on in this directory: depth 0 is the top (name empty),
    // else a subdirectory, by its plain name, of the directory entered last
    // at depth - 1.
    virtual void EnterDirectory(std::size_t depth, std::string_view name, const FileIdentity& identity) = 0;
    // A rename about to be made in the directory entered last: the file's
    // present and new name and its identity. Kept until Commit.
    virtual void Add(std::string_view oldName, std::string_view newName, const FileIdentity& identity) = 0;
    // Hands what was added to the operating system. The scan calls it before
    // it makes any of the renames added since the last call. False once
    // writing has failed: the scan then makes none of them.
    virtual bool Commit() = 0;
    // After the scan: the totals and the end time.
    virtual bool End(const ScanTotals& totals, const LocalTime& ended) = 0;
    // The warning for a journal that could not be written, naming it.
    virtual std::string FailureMessage() const = 0;
    // The same when a failed write stopped the run.
    virtual std::string StoppedRunMessage() const = 0;
    // Whether the file with this identity (as a listing gives it) is the
    // journal itself, which a run never renames.
    virtual bool IsJournalFile(const FileIdentity& identity) const = 0;
};
