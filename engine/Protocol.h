#pragma once

#include <memory>
#include <string>

#include "FileSystem.h"
#include "LogFile.h"
#include "RunHost.h"

// Where a run reports: the dialog's protocol list and the optional log file.
class Protocol {
public:
    explicit Protocol(IRunHost& host) : m_host(host) {}
    ~Protocol() { CloseLog(); }
    Protocol(const Protocol&) = delete;
    Protocol& operator=(const Protocol&) = delete;

    void AppendAndSelect(const std::string& line) { m_host.AppendLine(line, true); }
    void AppendOnly(const std::string& line) { m_host.AppendLine(line, false); }

    // Opens the log for appending through the file system; false when it
    // cannot be opened.
    bool OpenLog(IFileSystem& fileSystem, const std::string& path);
    void CloseLog();

    // Writes text as it stands; dropped while the log is closed.
    void WriteLog(const std::string& text);
    void FlushLog();
    // Writes one result line and its line break, and flushes it, so that a run
    // that dies halfway still leaves a log of what happened to which file.
    void WriteLogLine(const std::string& line);
    // False once a write to the log, or closing it, has failed.
    bool LogComplete() const { return !m_logFailed; }

    // Whether the file with this identity is the open log itself.
    bool IsLog(const FileIdentity& identity) const {
        return m_log != nullptr && m_logIdentity.IsKnown() && identity == m_logIdentity;
    }

private:
    IRunHost& m_host;
    std::unique_ptr<ILogFile> m_log;
    FileIdentity m_logIdentity;  // the open log's, asked once
    bool m_logFailed = false;
};
