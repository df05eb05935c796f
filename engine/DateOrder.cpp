#include "DateOrder.h"

#include <algorithm>
#include <tuple>

#include "DateTaken.h"
#include "FileBytes.h"

namespace {

// A wall-clock date in two numbers that order as it does: the year, then
// month to nanosecond as decimal digits (at most 19 of them).
void Pack(const CalendarTime& date, std::int64_t& major, std::int64_t& minor) {
    major = date.year;
    std::int64_t rest = date.month;
    for (const int field : {date.day, date.hour, date.minute, date.second}) rest = rest * 100 + field;
    minor = rest * 1000000000 + date.nanosecond;
}

}  // namespace

DateOrder::Keyed DateOrder::KeyOf(IDirectory& directory, const char* name, IByteSource* file,
                                  std::uint32_t index) const {
    Keyed key{false, 0, 0, index};
    CalendarTime taken;
    if (file != nullptr && ReadDateTaken(*file, taken)) {
        Pack(taken, key.major, key.minor);
        return key;
    }
    WriteTime written;
    if (!directory.LastWrite(name, written) || (m_date == Date::Taken && !written.localKnown)) {
        key.unknown = true;
    } else if (m_date == Date::Taken) {
        Pack(written.local, key.major, key.minor);
    } else {
        key.major = written.seconds;
        key.minor = written.nanosecond;
    }
    return key;
}

bool DateOrder::OpenWithReadAhead(IDirectory& directory, const FileList& list, std::size_t index,
                                  std::unique_ptr<IByteSource>& file) {
    const std::size_t end = std::min(list.files.size(), index + 1 + m_filesAhead);
    for (; m_openedUpTo < end; ++m_openedUpTo) {
        const ListedFile& listed = list.files[m_openedUpTo];
        std::unique_ptr<IByteSource> opened;
        if (!listed.isSpecial) {
            opened = directory.OpenToRead(list.Name(listed).data());
            // Only a failed open asks why; one ahead that found no handle
            // waits for its turn, with the window narrowed to those open.
            if (opened == nullptr && directory.OutOfHandles()) {
                if (m_openedUpTo == index) return false;
                m_filesAhead = m_openedUpTo - index - 1;
                break;
            }
            if (opened != nullptr) opened->WillRead(0, photo::FileBytes::kHeadSize);
        }
        m_ahead.push_back(std::move(opened));
    }
    file = std::move(m_ahead.front());
    m_ahead.pop_front();
    return true;
}

IFileOrder::OrderResult DateOrder::Order(IDirectory& directory, FileList& list, IRunHost& host,
                                         const RunProgress& progress) {
    const std::size_t count = list.files.size();
    RunProgress reading = progress;
    reading.datesTotal = static_cast<long long>(count);
    reading.datesRead = 0;
    host.ShowProgress(reading);
    m_keys.clear();
    m_keys.reserve(count);
    m_ahead.clear();
    m_openedUpTo = 0;
    m_filesAhead = kFilesAhead;
    bool stopped = false;
    for (std::size_t i = 0; i < count && !stopped; ++i) {
        const char* name = list.Name(list.files[i]).data();
        std::unique_ptr<IByteSource> file;
        if (m_date == Date::Taken && !OpenWithReadAhead(directory, list, i, file)) {
            m_ahead.clear();
            return OrderResult::OutOfHandles;
        }
        m_keys.push_back(KeyOf(directory, name, file.get(), static_cast<std::uint32_t>(i)));
        reading.datesRead = static_cast<long long>(i + 1);
        host.ShowProgress(reading);
        // As after a renamed file; nothing is ordered or renamed then.
        stopped = host.StopRequested();
    }
    m_ahead.clear();  // closes what a stop left open
    if (stopped) return OrderResult::Stopped;
    // The index last: equal dates keep the listing's order.
    std::sort(m_keys.begin(), m_keys.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.unknown, a.major, a.minor, a.index) < std::tie(b.unknown, b.major, b.minor, b.index);
    });
    m_sorted.clear();
    m_sorted.reserve(count);
    for (const Keyed& key : m_keys) m_sorted.push_back(list.files[key.index]);
    list.files.swap(m_sorted);
    return OrderResult::Ordered;
}
