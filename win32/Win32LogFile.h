#pragma once

#include <cstdio>
#include <string>

#include "LogFile.h"

// The log on a C runtime stream in text mode (CR LF), written in
// Windows-1252 as it always was: a character that code page cannot hold is
// '?', never a look-alike (see Win1252.h).
class Win32LogFile final : public ILogFile {
public:
    // Takes the stream over: it closes it.
    explicit Win32LogFile(std::FILE* file) : m_file(file) {}
    ~Win32LogFile() override { Close(); }
    Win32LogFile(const Win32LogFile&) = delete;
    Win32LogFile& operator=(const Win32LogFile&) = delete;

    bool Write(std::string_view text) override;
    bool Flush() override;
    bool Close() override;
    // None: an open log cannot be renamed here, so none is needed to spare it.
    FileIdentity Identity() const override { return {}; }

private:
    std::FILE* m_file;
    std::string m_scratch;  // a line in Windows-1252
};
