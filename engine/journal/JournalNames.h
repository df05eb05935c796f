#pragma once

#include <string>
#include <vector>

#include "RunHost.h"

// "2026-12-18_09-05-07.123.journal": the run's start to the millisecond; for
// the second and later run of the same millisecond
// "2026-12-18_09-05-07.123_2.journal" and so on.
std::string JournalFileName(const LocalTime& started, int sequence);

// The start time as a journal's name writes it, "2026-12-18_09-05-07.123":
// journals of the same time are told apart by their sequence.
std::string JournalTime(const LocalTime& started);

// A journal's name read back: those JournalFileName makes, and the older ones
// without milliseconds ("2026-12-18_09-05-07.journal", "..._2.journal").
struct JournalName {
    std::string name;
    std::string time;  // as JournalTime writes it; ".000" for an older name
    int sequence = 1;
};

// The journals among these file names, the latest first (by time, then by
// sequence); other names are left out.
std::vector<JournalName> JournalNamesLatestFirst(const std::vector<std::string>& names);
