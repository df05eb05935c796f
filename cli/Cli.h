#pragma once

#include <cstdio>

#include "CommandLine.h"
#include "FileSystem.h"
#include "JournalStore.h"
#include "RunHost.h"

// Exit statuses.
inline constexpr int kExitCompleted = 0;   // every rename succeeded
inline constexpr int kExitTrouble = 1;     // an ERROR line, or a directory not listed
inline constexpr int kExitCancelled = 2;   // cancelled, or a wrong command line

struct CliPlatform {
    IFileSystem& fileSystem;
    IClock& clock;
    CommandLineRules rules;
    IJournalStore* journals = nullptr;  // the user's journal directory; null: none
};

struct CliStreams {
    std::FILE* in;
    std::FILE* out;
    std::FILE* err;
};

// kadrix-cli: one run of the engine with the settings of the command line.
// Returns the exit status.
int RunCli(int argc, const char* const argv[], CliPlatform& platform, const CliStreams& streams);
