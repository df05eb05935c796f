#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "JournalStore.h"

// A journal file of the tests, on a C stream: each write is flushed at once.
// It takes no lock: whether a run still writes it is the test's to say.
class StdioJournalFile : public IJournalFile {
public:
    explicit StdioJournalFile(std::FILE* file, bool inUse = false) : m_file(file), m_inUse(inUse) {}
    ~StdioJournalFile() override { Close(); }
    StdioJournalFile(const StdioJournalFile&) = delete;
    StdioJournalFile& operator=(const StdioJournalFile&) = delete;

    // The file at path, opened with fopen's mode; null when it cannot be opened.
    static std::unique_ptr<IJournalFile> Open(const std::string& path, const char* mode, bool inUse = false) {
        std::FILE* file = std::fopen(path.c_str(), mode);
        return file != nullptr ? std::make_unique<StdioJournalFile>(file, inUse) : nullptr;
    }

    // At the end, where a stream both read and written must seek to first.
    bool Write(std::string_view text) override {
        return m_file != nullptr && std::fseek(m_file, 0, SEEK_END) == 0 && std::fwrite(text.data(), 1, text.size(), m_file) == text.size() &&
               std::fflush(m_file) == 0 && std::ferror(m_file) == 0;
    }
    long long Read(char* buffer, std::size_t size) override {
        if (m_file == nullptr) return -1;
        const std::size_t got = std::fread(buffer, 1, size, m_file);
        return got == 0 && std::ferror(m_file) != 0 ? -1 : static_cast<long long>(got);
    }
    bool Close() override {
        if (m_file == nullptr) return true;
        std::FILE* file = m_file;
        m_file = nullptr;
        return std::fclose(file) == 0;
    }
    bool InUse() override { return m_file != nullptr && m_inUse; }
    // Device and inode where the C library has them, as the POSIX store gives them.
    bool Identify(FileIdentity& identity) override {
#ifdef _WIN32
        (void)identity;
        return false;
#else
        struct stat st;
        if (m_file == nullptr || fstat(fileno(m_file), &st) != 0) return false;
        identity = FileIdentity();
        identity.first = static_cast<std::uint64_t>(st.st_dev);
        identity.second = static_cast<std::uint64_t>(st.st_ino);
        return true;
#endif
    }

private:
    std::FILE* m_file;
    bool m_inUse;
};
