// libFuzzer target: every input is a file for the reader (photos, raws,
// videos). A date it returns
// must be one a calendar has; reads stay within their bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "DateTaken.h"
#include "TestFile.h"

namespace {

class FuzzFile : public IByteSource {
public:
    FuzzFile(const std::uint8_t* data, std::size_t size, std::uint64_t reportedSize)
        : m_data(data), m_size(size), m_reportedSize(reportedSize) {}
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        if (++reads > 2000) std::abort();  // no walk of a file may go on reading
        if (offset >= m_size) return 0;
        if (size > m_size - offset) size = static_cast<std::size_t>(m_size - offset);
        std::memcpy(buffer, m_data + offset, size);
        return size;
    }
    std::uint64_t Size() const override { return m_reportedSize; }
    // UTC, so that a movie header's moment reaches the date check.
    bool LocalTimeAt(std::int64_t seconds, CalendarTime& local) const override {
        return WallClockAt(seconds, local);
    }
    int reads = 0;

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::uint64_t m_reportedSize;
};

void CheckDate(const CalendarTime& date) {
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool valid = date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
                       date.day <= kDays[date.month - 1] && date.hour >= 0 && date.hour <= 23 && date.minute >= 0 &&
                       date.minute <= 59 && date.second >= 0 && date.second <= 59 && date.nanosecond >= 0 &&
                       date.nanosecond <= 999999999;
    if (!valid) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The file as it is, and one whose reported size exceeds its bytes.
    for (const std::uint64_t reported : {std::uint64_t{size}, std::uint64_t{size} + (1u << 30)}) {
        FuzzFile file(data, size, reported);
        CalendarTime date;
        if (ReadDateTaken(file, date)) CheckDate(date);
    }
    return 0;
}
