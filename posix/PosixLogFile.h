#pragma once

#include <cstdio>

#include "LogFile.h"

// The log on a C stream, written with the bytes the engine gives it.
class PosixLogFile final : public ILogFile {
public:
    // Takes the stream over: it closes it.
    PosixLogFile(std::FILE* file, const FileIdentity& identity) : m_file(file), m_identity(identity) {}
    ~PosixLogFile() override { Close(); }
    PosixLogFile(const PosixLogFile&) = delete;
    PosixLogFile& operator=(const PosixLogFile&) = delete;

    bool Write(std::string_view text) override;
    bool Flush() override;
    bool Close() override;
    FileIdentity Identity() const override { return m_identity; }

private:
    std::FILE* m_file;
    FileIdentity m_identity;
};
