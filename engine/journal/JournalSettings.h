#pragma once

#include <string>

#include "RunHost.h"
#include "RunSettings.h"

// The lines a journal begins with: its format, the run's start, its top
// directory and its settings.
std::string JournalHeader(const RunSettings& settings, const LocalTime& started, const std::string& topDirectory);
