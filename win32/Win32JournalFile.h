#pragma once

#include <memory>
#include <string>

#include "JournalStore.h"

// A journal file on a C runtime descriptor: written in text mode (CR LF),
// read in binary; every write goes straight to the system, so none follows
// one that failed.
class Win32JournalFile : public IJournalFile {
public:
    explicit Win32JournalFile(int fd) : m_fd(fd) {}
    ~Win32JournalFile() override { Close(); }
    Win32JournalFile(const Win32JournalFile&) = delete;
    Win32JournalFile& operator=(const Win32JournalFile&) = delete;

    // The file at path, opened with these _open flags; null when it cannot be opened.
    static std::unique_ptr<IJournalFile> Open(const std::string& path, int flags);

    bool Write(std::string_view text) override;
    long long Read(char* buffer, std::size_t size) override;
    bool Close() override;

private:
    int m_fd;
};
