#pragma once

#include <memory>
#include <string>
#include <vector>

#include "JournalStore.h"
#include "RunHost.h"

// How many journals a store keeps: the latest, by start time.
inline constexpr std::size_t kJournalsKept = 20;

// A new journal in the store, named by the start time, after every journal
// of the same time; then only the latest kJournalsKept are kept, the new one
// among them whatever its time, and none whose run is still going is
// removed. Null when none can be made.
std::unique_ptr<IJournalFile> CreateJournalFile(IJournalStore& store, const LocalTime& started, std::string& path);

// The full paths of the store's journals, the latest first. Other files in
// the store are left out.
std::vector<std::string> JournalsLatestFirst(IJournalStore& store);
