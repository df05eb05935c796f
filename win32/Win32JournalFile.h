#pragma once

#include <memory>
#include <string>

#include "JournalReplacing.h"

// A journal file on a C runtime descriptor: written in text mode (CR LF),
// read in binary (one both read and written turns to text at its first
// write); every write goes straight to the system, so none follows one that
// failed. Opened for writing, it holds an exclusive lock on the whole file
// until it is closed.
class Win32JournalFile : public IReplaceableJournalFile {
public:
    explicit Win32JournalFile(int fd, bool writer) : m_fd(fd), m_writer(writer) {}
    ~Win32JournalFile() override { Close(); }
    Win32JournalFile(const Win32JournalFile&) = delete;
    Win32JournalFile& operator=(const Win32JournalFile&) = delete;

    // The file on disk at path, opened with these _open flags: anything else
    // (a directory, a device such as NUL or CON, a pipe) is refused, and so
    // is a file that another writer holds when this one opens it for
    // writing. Null when it cannot be opened; errno then tells why (EEXIST:
    // _O_EXCL met a file; EBUSY: a writer holds it).
    static std::unique_ptr<Win32JournalFile> Open(const std::string& path, int flags);

    bool Empty() override;
    bool Write(std::string_view text) override;
    long long Read(char* buffer, std::size_t size) override;
    bool Close() override;
    bool InUse() override;
    // None: a file open as a journal cannot be renamed here anyway.
    bool Identify(FileIdentity&) override { return false; }

private:
    int m_fd;
    bool m_writer;  // holds the lock
    bool m_text = false;  // set to text mode for writing
};
