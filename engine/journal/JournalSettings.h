#pragma once

#include <cstdint>
#include <string>

#include "FileSystem.h"
#include "RunHost.h"
#include "RunSettings.h"

// The lines a journal begins with: its format, the run's start, its top
// directory with its identity, the bound of its files' births, and its
// settings.
std::string JournalHeader(const RunSettings& settings, const LocalTime& started, const std::string& topDirectory,
                          const FileIdentity& topIdentity, std::uint64_t bornBefore);
