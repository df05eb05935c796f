#pragma once

#include <memory>
#include <string>
#include <utility>

#include "JournalReplacing.h"

// A journal file on a POSIX descriptor: every write goes straight to the
// system, so none follows one that failed. Opened for writing, it holds an
// exclusive flock(2) lock until it is closed.
class PosixJournalFile : public IReplaceableJournalFile {
public:
    // path: the one it was opened by, to tell its identity.
    PosixJournalFile(int fd, bool writer, std::string path) : m_fd(fd), m_writer(writer), m_path(std::move(path)) {}
    ~PosixJournalFile() override { Close(); }
    PosixJournalFile(const PosixJournalFile&) = delete;
    PosixJournalFile& operator=(const PosixJournalFile&) = delete;

    // The regular file at path, opened with these open(2) flags (and mode,
    // where it is made) without waiting: anything else (a directory, a FIFO,
    // a device) is refused, and so is a file that another writer holds when
    // this one opens it for writing. Null when it cannot be opened; errno
    // then tells why (EEXIST: O_EXCL met a file; EWOULDBLOCK: a writer holds
    // it).
    static std::unique_ptr<PosixJournalFile> Open(const std::string& path, int flags, int mode = 0666);

    bool Empty() override;
    bool Write(std::string_view text) override;
    long long Read(char* buffer, std::size_t size) override;
    bool Close() override;
    bool InUse() override;
    // As a listing of its directory gives it (see ListedIdentityOf).
    bool Identify(FileIdentity& identity) override;

private:
    int m_fd;
    bool m_writer;  // holds the lock
    std::string m_path;
};
