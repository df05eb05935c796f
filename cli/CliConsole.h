#pragma once

#include <atomic>

// What the platform's console offers a run beyond its three streams. The
// defaults offer nothing: no progress line, no Ctrl+C.
struct CliConsole {
    // Set when the user presses Ctrl+C.
    const std::atomic<bool>* interrupted = nullptr;
    // The width in columns of the terminal standard error shows on; nullptr
    // when standard error is not a terminal.
    int (*errorColumns)() = nullptr;
    // Standard output shows on a terminal too, so its lines and the progress
    // line take turns.
    bool outputIsTerminal = false;
    // A cheap monotonic clock in milliseconds, read at every progress call.
    long long (*milliseconds)() = nullptr;
};
