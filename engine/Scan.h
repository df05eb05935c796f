#pragma once

#include <string>
#include <string_view>

#include "FileSystem.h"
#include "Protocol.h"
#include "RunHost.h"
#include "RunJournal.h"
#include "RunSettings.h"
#include "ScanTotals.h"

class IFileOrder;

// What every directory of one run shares.
struct ScanEnvironment {
    const RunSettings& settings;
    std::string upperFilter;  // the settings' filter, upper-cased as the filter test wants it
    IFileSystem& fileSystem;
    IRunHost& host;
    IRunJournal* journal = nullptr;  // null: no journal (simulating, or none wanted)
    IFileOrder* order = nullptr;  // how each directory's files are ordered; null: as listed
};

// Numbers are printed with printf's int formats; a file whose number would
// pass this gets an ERROR line instead of a name.
inline constexpr long long kLargestNumber = 2147483647LL;

// Renumbers the files of one directory and, with recurse, of its
// subdirectories. counter is the number the next file gets. True when the
// directory was listed and its files handled; false when it could not be
// opened or listed, or the user said No.
bool ScanDirectory(const ScanEnvironment& env, const std::string& path, long long& counter,
                   const std::string& prefix, bool recurse, Protocol& protocol, ScanTotals& totals);

// The same for a directory IFileSystem::OpenDirectory opened already (null:
// it could not be opened); path is how the protocol names it, and the paths
// below it begin with its TopNamePrefix. The walk takes no call stack per
// level, and memory in proportion to the depth and the names on the way.
bool ScanOpenedDirectory(const ScanEnvironment& env, IDirectory* directory, const std::string& path, long long& counter,
                         const std::string& prefix, bool recurse, Protocol& protocol, ScanTotals& totals);

// The reserved base names and the filter test; letters a to z fold.
bool IsReservedBaseName(std::string_view baseName);
bool PassesFilter(std::string_view extension, std::string_view upperFilter);

// atoi's reading of a leading number (blanks, sign, digits), saturating.
int LeadingNumber(std::string_view text);

// The keep rule for a file whose target was free: a four-character base name
// whose leading number is not 0 and below n.
bool KeepsAlreadyNumbered(std::string_view baseName, long long n);
