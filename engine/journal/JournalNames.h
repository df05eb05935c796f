#pragma once

#include <string>
#include <vector>

#include "RunHost.h"

// "2026-12-18_09-05-07.journal", and for the second and later run of the same
// second "2026-12-18_09-05-07_2.journal" and so on.
std::string JournalFileName(const LocalTime& started, int sequence);

// A name JournalFileName made, read back.
struct JournalName {
    std::string name;
    std::string time;  // as the name writes it
    int sequence = 1;
};

// The journals among these file names, the latest first; other names are left out.
std::vector<JournalName> JournalNamesLatestFirst(const std::vector<std::string>& names);
