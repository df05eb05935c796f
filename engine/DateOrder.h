#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "FileOrder.h"

// A directory's files by a date: the date a photo was taken, or the date
// it was last written. Each file is read once; files of equal date keep
// their listing order, and files whose date cannot be told at all follow
// the others, in listing order too. A file the listing gives as a FIFO, a
// device or a socket is never opened. A file that finds no handle free is
// opened once fewer are held; where none is free even then, the directory
// is not ordered (OutOfHandles), for its date would go unread.
class DateOrder final : public IFileOrder {
public:
    enum class Date {
        // The Exif DateTimeOriginal, refined by its sub-seconds; without one,
        // the last write in local time, as the camera's clock would show it.
        Taken,
        // The moment of the last write.
        Modified,
    };

    // Files opened ahead of the one being read, each asked to fetch its
    // first bytes: the platform reads them at once, on one thread. Fewer
    // where the handles run short.
    static constexpr std::size_t kFilesAhead = 16;

    explicit DateOrder(Date date) : m_date(date) {}

    OrderResult Order(IDirectory& directory, FileList& list, IRunHost& host, const RunProgress& progress) override;

private:
    // Orders as the date does: unknown last, then by major and minor, then
    // by the place in the listing.
    struct Keyed {
        bool unknown;
        std::int64_t major;
        std::int64_t minor;
        std::uint32_t index;
    };
    // file: the file opened to read its date taken (null: it could not be).
    Keyed KeyOf(IDirectory& directory, const char* name, IByteSource* file, std::uint32_t index) const;
    // The file of this index opened (null where it cannot be read), from the
    // files opened ahead; those after it are opened and hinted. False when
    // no handle is free for it, none held ahead.
    bool OpenWithReadAhead(IDirectory& directory, const FileList& list, std::size_t index,
                           std::unique_ptr<IByteSource>& file);

    Date m_date;
    std::deque<std::unique_ptr<IByteSource>> m_ahead;  // the files from the one in hand on
    std::size_t m_openedUpTo = 0;                      // the first file not yet opened
    std::size_t m_filesAhead = kFilesAhead;            // the window, narrowed where handles ran short
    std::vector<Keyed> m_keys;  // reused by every directory of the run
    std::vector<ListedFile> m_sorted;
};
