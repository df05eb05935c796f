#pragma once

#include <string>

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

// Renumbers the files of a directory IFileSystem::OpenDirectory opened (null:
// it could not be opened) and, with recurse, of its subdirectories. path is
// how the protocol names it, and the paths below it begin with its
// TopPathWithSeparator; counter is the number the next file gets. The walk takes no
// call stack per level, and memory in proportion to the depth and the names
// on the way. True when the directory was listed and its files handled;
// false when it could not be opened or listed, or the user said No.
bool ScanOpenedDirectory(const ScanEnvironment& env, IDirectory* directory, const std::string& path,
                         long long& counter, const std::string& namePrefix, bool recurse, Protocol& protocol,
                         ScanTotals& totals);
