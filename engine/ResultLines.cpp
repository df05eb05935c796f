/*
 * Formats each result into one reused line buffer and sends it out through Write. Displayed names
 * are views, either of the caller's text or of a scratch buffer that a later call overwrites.
 */
#include "ResultLines.h"

#include "DisplayText.h"
#include "LineFormat.h"
#include "Texts.h"

// Protocol, host, rules and path are held by reference and must outlive this object; the prefix is
// only compared here, not kept.
ResultLines::ResultLines(Protocol& protocol, IRunHost& host, const PathRules& rules, const std::string& path,
                         bool logging, std::string_view prefix)
    : m_protocol(protocol),
      m_host(host),
      m_rules(rules),
      m_path(path),
      m_logging(logging),
      m_prefixShownEscaped(Displayed(prefix, rules) != prefix) {}

void ResultLines::Keep(const FileInHand& file, long long n) {
    FormatLine<texts::kKeep>(m_line, n, ShownOld(file));
    Write();
}

void ResultLines::Done(const FileInHand& file, long long n, std::string_view newName) {
    FormatLine<texts::kDone>(m_line, n, ShownOld(file), ShownNew(file, newName));
    Write();
}

void ResultLines::Error(const FileInHand& file, long long n, std::string_view newName, const std::string& reason,
                        ScanTotals& totals) {
    // Each name has its own scratch buffer, so both views stay valid until ExplainError below.
    const std::string_view oldShown = ShownOld(file);
    const std::string_view newShown = ShownNew(file, newName);
    FormatLine<texts::kError>(m_line, n, oldShown, newShown);
    // Must precede ExplainError, which refers to the line just appended.
    Write();
    m_host.ExplainError(Displayed(m_path, m_rules), oldShown, newShown, reason);
    ++totals.failedFiles;
}

std::string_view ResultLines::ShownOld(const FileInHand& file) {
    return file.listed.shownEscaped ? ForDisplay(file.oldName, m_rules, m_shownOld) : file.oldName;
}

std::string_view ResultLines::ShownNew(const FileInHand& file, std::string_view newName) {
    // The scan builds a new name from prefix, digits and the old extension, so either source can
    // bring in characters to escape.
    const bool escaped = file.listed.shownEscaped || m_prefixShownEscaped;
    return escaped ? ForDisplay(newName, m_rules, m_shownNew) : newName;
}

void ResultLines::Write() {
    m_protocol.AppendAndSelect(m_line);
    if (m_logging) m_protocol.WriteLogLine(m_line);
}
