#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "JournalStore.h"
#include "RunHost.h"

// How many journals a store keeps: the latest, by start time.
inline constexpr std::size_t kJournalsKept = 20;

// "2026-12-18_09-05-07.journal", and for the second and later run of the same
// second "2026-12-18_09-05-07_2.journal" and so on.
std::string JournalFileName(const LocalTime& started, int sequence);

// A new journal in the store, named by the start time; then only the latest
// kJournalsKept are kept. Null when none can be made.
std::FILE* CreateJournalFile(IJournalStore& store, const LocalTime& started, std::string& path);

// The full paths of the store's journals, the latest first. Other files in
// the store are left out.
std::vector<std::string> JournalsLatestFirst(IJournalStore& store);
