#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "ByteSource.h"

using Bytes = std::vector<std::uint8_t>;

// The zone the tests' files are read in: one hour east of UTC, all year.
constexpr int kTestZoneOffset = 3600;

// The wall clock of UTC at a moment, by the proleptic Gregorian calendar;
// false outside the years 1 to 9999.
inline bool WallClockAt(std::int64_t seconds, CalendarTime& wall) {
    constexpr std::int64_t kDay = 86400;
    std::int64_t days = seconds / kDay;
    std::int64_t inDay = seconds % kDay;
    if (inDay < 0) inDay += kDay, --days;
    // Days from 0000-03-01, in eras of 400 years of 146097 days.
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // from March
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 1 || year > 9999) return false;
    wall = {static_cast<int>(year), month, day, static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
            static_cast<int>(inDay % 60), 0};
    return true;
}

// A file in memory: pieces of bytes at offsets, zeros between them, so that a
// test can have a file of gigabytes. It counts the reads made of it, and its
// reported size can be made to differ from the bytes it has.
class TestFile : public IByteSource {
public:
    explicit TestFile(const Bytes& bytes) { Put(0, bytes); }
    TestFile(std::uint64_t size, std::map<std::uint64_t, Bytes> pieces) : m_size(size), m_pieces(std::move(pieces)) {}

    void Put(std::uint64_t offset, const Bytes& bytes) {
        m_pieces[offset] = bytes;
        if (offset + bytes.size() > m_size) m_size = offset + bytes.size();
    }
    void ReportSize(std::uint64_t size) { m_reportedSize = size; m_reportsOwnSize = true; }
    // Reads deliver at most this many bytes at a time, as a pipe might.
    void LimitReads(std::size_t size) { m_readLimit = size; }

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        ++reads;
        if (offset >= m_size) return 0;
        if (size > m_size - offset) size = static_cast<std::size_t>(m_size - offset);
        if (m_readLimit != 0 && size > m_readLimit) size = m_readLimit;
        bytesRead += size;
        std::memset(buffer, 0, size);
        for (const auto& [at, bytes] : m_pieces) {
            const std::uint64_t end = at + bytes.size();
            if (end <= offset || at >= offset + size) continue;
            const std::uint64_t from = at > offset ? at : offset;
            const std::uint64_t to = end < offset + size ? end : offset + size;
            std::memcpy(static_cast<std::uint8_t*>(buffer) + (from - offset), bytes.data() + (from - at),
                        static_cast<std::size_t>(to - from));
        }
        return size;
    }
    std::uint64_t Size() const override { return m_reportsOwnSize ? m_reportedSize : m_size; }
    bool LocalTimeAt(std::int64_t seconds, CalendarTime& local) const override {
        return WallClockAt(seconds + zoneOffset, local);
    }

    // The zone of the machine the file is read on, east of UTC.
    int zoneOffset = kTestZoneOffset;

    int reads = 0;
    std::uint64_t bytesRead = 0;

private:
    std::uint64_t m_size = 0;
    std::map<std::uint64_t, Bytes> m_pieces;
    std::uint64_t m_reportedSize = 0;
    bool m_reportsOwnSize = false;
    std::size_t m_readLimit = 0;
};
