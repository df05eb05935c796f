#pragma once

#include <cstdio>
#include <string>

#include "RunHost.h"

// Counts of one run over the whole directory tree.
struct ScanTotals {
    int renamableFiles = 0;
    int renamedFiles = 0;
    int examinedPaths = 0;
    int failedFiles = 0;          // files with an ERROR line
    int unlistedDirectories = 0;  // directories whose listing failed
    long long filesHandled = 0;   // files with a KEEP, DONE or ERROR line
    bool stopped = false;         // the host asked to stop
};

// Where a run reports: the dialog's protocol list and the optional log file.
class Protocol {
public:
    explicit Protocol(IRunHost& host) : m_host(host) {}
    ~Protocol() { CloseLog(); }
    Protocol(const Protocol&) = delete;
    Protocol& operator=(const Protocol&) = delete;

    void AppendAndSelect(const std::string& line) { m_host.AppendLine(line, true); }
    void AppendOnly(const std::string& line) { m_host.AppendLine(line, false); }

    // Opens the log for appending in text mode; false when it cannot be opened.
    bool OpenLog(const std::string& path);
    void CloseLog();
    bool IsLogOpen() const { return m_log != nullptr; }

    // Writes text as it stands; dropped while the log is closed.
    void WriteLog(const std::string& text);
    // Writes one result line and its line break, and flushes it, so that a run
    // that dies halfway still leaves a log of what happened to which file.
    void WriteLogLine(const std::string& line);

private:
    IRunHost& m_host;
    std::FILE* m_log = nullptr;
};
