#pragma once

#include <string>

#include "FileSystem.h"
#include "RunHost.h"
#include "RunSettings.h"

// The lines a journal begins with: its format, the run's start, its top
// directory with its identity, and its settings.
std::string JournalHeader(const RunSettings& settings, const LocalTime& started, const std::string& topDirectory,
                          const FileIdentity& topIdentity);
