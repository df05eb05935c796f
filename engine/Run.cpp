#include "Run.h"

#include <memory>
#include <string_view>

#include "Ascii.h"
#include "DateOrder.h"
#include "DisplayText.h"
#include "Format.h"
#include "Protocol.h"
#include "Scan.h"
#include "Texts.h"
#include "Warning.h"

namespace {

// Characters a Windows file name cannot hold, and those that would move a
// target out of its directory.
bool IsValidPrefix(const std::string& name) {
    constexpr std::string_view kForbidden = "\\/:*?\"<>|";
    for (unsigned char c : name) {
        if ((c >= 0x01 && c <= 0x1F) || kForbidden.find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

RunOutcome Cancel(IRunHost& host) {
    host.SetStatus(texts::kStatusCanceled);
    return {};
}

void WriteLogHeader(Protocol& protocol, const RunSettings& settings, const PathRules& rules, const LocalTime& t,
                    int start) {
    protocol.WriteLog(Format(texts::kLogStart, t.day, t.month, t.year, t.hour, t.minute, t.second));
    protocol.WriteLog(Format(texts::kLogPath, Displayed(settings.m_strPath, rules).c_str()));
    protocol.WriteLog(Format(texts::kLogStartNumber, start));
    protocol.WriteLog(settings.m_bSimulate ? texts::kLogDemonstration : texts::kLogNoDemonstration);
    // On the disk now: a journal named like the log then finds a file that is
    // no journal, and refuses it.
    protocol.FlushLog();
}

void WriteLogFooter(Protocol& protocol, const ScanTotals& totals, const LocalTime& t) {
    protocol.WriteLog(Format(texts::kLogRenamable, totals.renamableFiles));
    protocol.WriteLog(Format(texts::kLogRenamed, totals.renamedFiles));
    protocol.WriteLog(Format(texts::kLogEnd, t.day, t.month, t.year, t.hour, t.minute, t.second));
}

// What the Scan button and the test run share: from the settings just read to
// the summary. Not completed when the user declines to go on without a log.
RunOutcome ScanAndReport(RunSettings& record, IRunHost& host, IFileSystem& fileSystem, IClock& clock,
                         IRunJournal* journal, const LocalTime& started, int start) {
    // The dialog's handlers may rewrite the record while a box of the run is
    // open; the run works on the settings as they were read.
    RunSettings settings = record;
    long long counter = start;
    ScanTotals totals;
    Protocol protocol(host);

    if (settings.m_bSimulate) protocol.AppendAndSelect(texts::kDemonstration);
    bool logNotOpened = false;
    bool journalNotBegun = false;
    const PathRules& rules = fileSystem.Rules();
    const std::string logFile = Displayed(settings.m_strLogFile, rules);
    if (settings.m_bLogging) {
        protocol.AppendAndSelect(Format(texts::kLogFileLine, logFile.c_str()));
        if (settings.m_strLogFile.empty()) {
            protocol.AppendOnly(texts::kNoLogFile);
            if (host.ShowMessage(texts::kNoLogFile, texts::kBoxTitle, BoxKind::Question) != BoxAnswer::Yes) {
                return {};
            }
            settings.m_bLogging = 0;
            record.m_bLogging = 0;
        } else if (protocol.OpenLog(fileSystem, settings.m_strLogFile)) {
            WriteLogHeader(protocol, settings, rules, started, start);
        } else {
            Warn(host, Format(texts::kLogNotOpened, logFile.c_str()));
            logNotOpened = true;
        }
    }

    // The record keeps the filter as the scan used it, until the controls are read again.
    UpperCaseAsciiInPlace(record.m_strFilter);
    // Only renames that are made go to the journal.
    if (settings.m_bSimulate) journal = nullptr;
    const std::unique_ptr<IDirectory> top = fileSystem.OpenDirectory(settings.m_strPath);
    // The journal names the top by its full path, so that an undo finds it
    // however the run was started; as given when it cannot be opened.
    const std::string topPath =
        top != nullptr ? std::string(DirectoryPathOf(top->TopNamePrefix())) : settings.m_strPath;
    if (journal != nullptr && !journal->Begin(settings, started, topPath,
                                              top != nullptr ? top->Identity() : FileIdentity())) {
        Warn(host, journal->FailureMessage());
        journal = nullptr;
        journalNotBegun = true;
    }
    // By name the scan keeps the listing's order and reads no file.
    const std::unique_ptr<IFileOrder> order = FileOrderFor(settings.m_nOrder);
    ScanEnvironment env{settings, fileSystem, host, journal, order.get()};
    ScanOpenedDirectory(env, top.get(), settings.m_strPath, counter, settings.m_strName, settings.m_bRecurse != 0,
                        protocol, totals);

    protocol.AppendAndSelect("");
    protocol.AppendAndSelect(Format(texts::kExaminedPaths, totals.examinedPaths));
    protocol.AppendAndSelect(Format(texts::kRenamableFiles, totals.renamableFiles));
    protocol.AppendAndSelect(Format(texts::kRenamedFiles, totals.renamedFiles));

    const LocalTime ended = clock.Now();
    if (settings.m_bLogging) {
        WriteLogFooter(protocol, totals, ended);
        protocol.CloseLog();
    }
    RunOutcome outcome;
    outcome.completed = true;
    // A run the journal stopped did not stop at the user's word.
    outcome.stopped = totals.stopped && !totals.journalFailed;
    outcome.totals = totals;
    // A log that never opened was not written in full either.
    if (!protocol.LogComplete() && !logNotOpened) Warn(host, Format(texts::kLogIncomplete, logFile.c_str()));
    outcome.logIncomplete = !protocol.LogComplete() || logNotOpened;
    outcome.journalIncomplete = journalNotBegun;
    if (journal != nullptr && !journal->End(totals, ended)) {
        Warn(host, totals.journalFailed ? journal->StoppedRunMessage() : journal->FailureMessage());
        outcome.journalIncomplete = true;
    }
    return outcome;
}

}  // namespace

RunOutcome RunScan(RunSettings& settings, IRunHost& host, IFileSystem& fileSystem, IClock& clock,
                   IRunJournal* journal) {
    const LocalTime started = clock.Now();

    host.SetStatus(texts::kStatusScanning);
    host.ClearProtocol();
    if (!host.ReadSettings()) return Cancel(host);

    if (settings.m_strPath.empty()) {
        Warn(host, texts::kNoPath);
        return Cancel(host);
    }
    if (!IsValidPrefix(settings.m_strName)) {
        Warn(host, Format(texts::kInvalidName, Displayed(settings.m_strName, fileSystem.Rules()).c_str()));
        return Cancel(host);
    }

    host.ClearProtocol();
    if (!host.ReadSettings()) return Cancel(host);

    RunOutcome outcome = ScanAndReport(settings, host, fileSystem, clock, journal, started, settings.m_nStart);
    if (!outcome.completed || outcome.stopped) {
        Cancel(host);
        return outcome;
    }

    host.SetStatus(texts::kStatusCompleted);
    if (settings.m_bCloseAfterScan) host.EndWithOk();
    return outcome;
}

RunOutcome RunTest(RunSettings& settings, IRunHost& host, IFileSystem& fileSystem, IClock& clock,
                   IRunJournal* journal) {
    const LocalTime started = clock.Now();
    // The test run numbers from the start value as it stood before the read.
    const int start = settings.m_nStart;

    host.ClearProtocol();
    if (!host.ReadSettings()) return {};
    return ScanAndReport(settings, host, fileSystem, clock, journal, started, start);
}
