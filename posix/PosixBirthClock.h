#pragma once

#include <cstdint>

// The bound of the births of a run's files (IDirectory::BirthBound), and
// the wait that keeps it. A file system stamps a birth from the coarse
// clock, which lags the one the bound is read from by up to a tick: the
// first rename waits until the coarse clock has reached the bound, so that a
// file made after it, under an inode the run freed, is born no earlier.
class BirthClock {
public:
    // Now, and one nanosecond: every file there is was born before it.
    std::uint64_t Bound();

    void BeforeRename() {
        if (m_pending) AwaitBound();
    }

private:
    void AwaitBound();

    std::uint64_t m_bound = 0;
    bool m_pending = false;
};
