#pragma once

#include <memory>
#include <string>

#include "JournalStore.h"

// A journal file on a POSIX descriptor: every write goes straight to the
// system, so none follows one that failed.
class PosixJournalFile : public IJournalFile {
public:
    explicit PosixJournalFile(int fd) : m_fd(fd) {}
    ~PosixJournalFile() override { Close(); }
    PosixJournalFile(const PosixJournalFile&) = delete;
    PosixJournalFile& operator=(const PosixJournalFile&) = delete;

    // The file at path, opened with these open(2) flags (and mode, where it
    // is made); null when it cannot be opened.
    static std::unique_ptr<IJournalFile> Open(const std::string& path, int flags, int mode = 0666);

    bool Write(std::string_view text) override;
    long long Read(char* buffer, std::size_t size) override;
    bool Close() override;

private:
    int m_fd;
};
