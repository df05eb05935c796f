/*
 * Takes a bound just past the precise clock's reading and, before a rename, sleeps until the
 * coarse clock has reached it.
 */
#include "PosixBirthClock.h"

#include <time.h>

namespace {

std::uint64_t Read(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace

std::uint64_t BirthClock::Bound() {
    m_bound = Read(CLOCK_REALTIME) + 1;
    m_pending = true;
    return m_bound;
}

void BirthClock::AwaitBound() {
    // A sleep cut short by a signal only brings another round, since the coarse clock is read
    // anew.
    for (std::uint64_t coarse; (coarse = Read(CLOCK_REALTIME_COARSE)) < m_bound;) {
        const std::uint64_t left = m_bound - coarse;
        const timespec pause{static_cast<time_t>(left / 1000000000u), static_cast<long>(left % 1000000000u)};
        nanosleep(&pause, nullptr);
    }
    m_pending = false;
}
