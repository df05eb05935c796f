#pragma once

#include <string>
#include <string_view>

#include "FileList.h"
#include "PathRules.h"
#include "Protocol.h"
#include "RunHost.h"
#include "ScanTotals.h"

// The KEEP, DONE and ERROR lines of one directory's files, in the protocol
// and, when logging, in the log; names shown escaped where they must be.
class ResultLines {
public:
    ResultLines(Protocol& protocol, IRunHost& host, const PathRules& rules, const std::string& path, bool logging,
                std::string_view prefix);

    void Keep(const FileInHand& file, long long n);
    void Done(const FileInHand& file, long long n, std::string_view newName);
    // Also explains the error to the host, and counts the file as failed.
    void Error(const FileInHand& file, long long n, std::string_view newName, const std::string& reason,
               ScanTotals& totals);

private:
    std::string_view ShownOld(const FileInHand& file);
    std::string_view ShownNew(const FileInHand& file, std::string_view newName);
    void Write();

    Protocol& m_protocol;
    IRunHost& m_host;
    const PathRules& m_rules;
    const std::string& m_path;
    bool m_logging;
    bool m_prefixShownEscaped;

    // Scratch, reused so that the hot path allocates nothing.
    std::string m_line;
    std::string m_shownOld;
    std::string m_shownNew;
};
