#include "Run.h"

#include <memory>
#include <optional>
#include <string_view>

#include "Ascii.h"
#include "DisplayText.h"
#include "FileOrder.h"
#include "Format.h"
#include "JournalTexts.h"
#include "NameRules.h"
#include "Protocol.h"
#include "Scan.h"
#include "Texts.h"
#include "Warning.h"

namespace {

RunOutcome Cancel(IRunHost& host) {
    host.SetStatus(texts::kStatusCanceled);
    return {};
}

// Everything of one run from the settings just read to its summary.
class ReportedRun {
public:
    ReportedRun(const RunSettings& settings, IRunHost& host, IFileSystem& fileSystem, IClock& clock,
                IRunJournal* journal, WithoutJournal withoutJournal)
        : m_settings(settings),
          m_host(host),
          m_fileSystem(fileSystem),
          m_clock(clock),
          // Only renames that are made go to the journal.
          m_journal(settings.m_bSimulate ? nullptr : journal),
          m_withoutJournal(withoutJournal),
          m_protocol(host),
          m_logging(settings.m_bLogging != 0),
          m_logFile(Displayed(settings.m_strLogFile, fileSystem.Rules())) {}

    // Not completed when the user declines to go on without a log.
    RunOutcome Run(const LocalTime& started, int start);

private:
    // The log's lines before the scan; false when the run is cancelled.
    bool OpenLog(const LocalTime& started, int start);
    void WriteLogHeader(const LocalTime& started, int start);
    // The journal names the top by its full path, so that an undo finds it
    // however the run was started; as given when it cannot be opened.
    // False when the run renames nothing for want of it.
    bool BeginJournal(IDirectory* top, const LocalTime& started);
    bool GoOnWithoutJournal();
    void AppendSummary(const ScanTotals& totals);
    void CloseLog(const ScanTotals& totals, const LocalTime& ended);
    void EndJournal(const ScanTotals& totals, const LocalTime& ended);

    const RunSettings& m_settings;
    IRunHost& m_host;
    IFileSystem& m_fileSystem;
    IClock& m_clock;
    IRunJournal* m_journal;  // null: none, or it could not be begun
    WithoutJournal m_withoutJournal;
    Protocol m_protocol;
    bool m_logging;               // cleared when the user goes on without a log
    const std::string m_logFile;  // as the protocol shows it
    RunOutcome m_outcome;
};

RunOutcome ReportedRun::Run(const LocalTime& started, int start) {
    if (m_settings.m_bSimulate) m_protocol.AppendAndSelect(texts::kDemonstration);
    if (!OpenLog(started, start)) return {};

    const std::unique_ptr<IDirectory> top = m_fileSystem.OpenDirectory(m_settings.m_strPath);
    if (!BeginJournal(top.get(), started)) {
        // The log, opened already, says that the run renamed nothing.
        CloseLog(ScanTotals(), m_clock.Now());
        m_outcome.journalNotMade = true;
        return m_outcome;
    }
    // As listed the scan keeps the listing's order and reads no file.
    const std::unique_ptr<IFileOrder> order = FileOrderFor(m_settings.m_nOrder, m_fileSystem);
    ScanEnvironment env{m_settings, UpperCasedAscii(m_settings.m_strFilter), m_fileSystem, m_host, m_journal,
                        order.get()};
    ScanTotals totals;
    long long counter = start;
    ScanOpenedDirectory(env, top.get(), m_settings.m_strPath, counter, m_settings.m_strName,
                        m_settings.m_bRecurse != 0, m_protocol, totals);

    AppendSummary(totals);
    const LocalTime ended = m_clock.Now();
    CloseLog(totals, ended);
    m_outcome.completed = true;
    // A run the journal stopped did not stop at the user's word.
    m_outcome.stopped = totals.stop == StopReason::Asked;
    m_outcome.totals = totals;
    EndJournal(totals, ended);
    return m_outcome;
}

bool ReportedRun::OpenLog(const LocalTime& started, int start) {
    if (!m_logging) return true;
    m_protocol.AppendAndSelect(Format(texts::kLogFileLine, m_logFile.c_str()));
    if (m_settings.m_strLogFile.empty()) {
        m_protocol.AppendOnly(texts::kNoLogFile);
        if (m_host.ShowMessage(texts::kNoLogFile, texts::kBoxTitle, BoxKind::Question) != BoxAnswer::Yes) {
            return false;
        }
        m_logging = false;
        m_outcome.wentOnWithoutLog = true;
    } else if (m_protocol.OpenLog(m_fileSystem, m_settings.m_strLogFile)) {
        WriteLogHeader(started, start);
    } else {
        Warn(m_host, Format(texts::kLogNotOpened, m_logFile.c_str()));
        // A log that never opened was not written in full either.
        m_outcome.logIncomplete = true;
    }
    return true;
}

void ReportedRun::WriteLogHeader(const LocalTime& t, int start) {
    m_protocol.WriteLog(Format(texts::kLogStart, t.day, t.month, t.year, t.hour, t.minute, t.second));
    m_protocol.WriteLog(Format(texts::kLogPath, Displayed(m_settings.m_strPath, m_fileSystem.Rules()).c_str()));
    m_protocol.WriteLog(Format(texts::kLogStartNumber, start));
    m_protocol.WriteLog(m_settings.m_bSimulate ? texts::kLogDemonstration : texts::kLogNoDemonstration);
    // On the disk now: a journal named like the log then finds a file that is
    // no journal, and refuses it.
    m_protocol.FlushLog();
}

bool ReportedRun::BeginJournal(IDirectory* top, const LocalTime& started) {
    if (m_journal == nullptr) return true;
    const std::string topPath =
        top != nullptr ? std::string(DirectoryPathOf(top->TopPathWithSeparator())) : m_settings.m_strPath;
    // The bound is taken before the listing, so that every file it gives was born before it.
    const FileIdentity topIdentity = top != nullptr ? top->Identity() : FileIdentity();
    if (m_journal->Begin(m_settings, started, topPath, topIdentity, top != nullptr ? top->BirthBound() : 0)) {
        return true;
    }
    if (!GoOnWithoutJournal()) return false;
    m_journal = nullptr;
    m_outcome.journalIncomplete = true;
    return true;
}

bool ReportedRun::GoOnWithoutJournal() {
    const std::string failure = m_journal->FailureMessage();
    if (m_withoutJournal == WithoutJournal::Ask) {
        const std::string question = Format(texts::kRenameWithoutJournal, failure.c_str());
        m_protocol.AppendOnly(question);
        return m_host.ShowMessage(question, texts::kBoxTitle, BoxKind::QuestionDefaultNo) == BoxAnswer::Yes;
    }
    Warn(m_host, Format(texts::kNothingRenamedWithoutJournal, failure.c_str()));
    return false;
}

void ReportedRun::AppendSummary(const ScanTotals& totals) {
    m_protocol.AppendAndSelect("");
    m_protocol.AppendAndSelect(Format(texts::kExaminedPaths, totals.examinedPaths));
    m_protocol.AppendAndSelect(Format(texts::kRenamableFiles, totals.renamableFiles));
    m_protocol.AppendAndSelect(Format(texts::kRenamedFiles, totals.renamedFiles));
}

void ReportedRun::CloseLog(const ScanTotals& totals, const LocalTime& t) {
    if (m_logging) {
        m_protocol.WriteLog(Format(texts::kLogRenamable, totals.renamableFiles));
        m_protocol.WriteLog(Format(texts::kLogRenamed, totals.renamedFiles));
        m_protocol.WriteLog(Format(texts::kLogEnd, t.day, t.month, t.year, t.hour, t.minute, t.second));
        m_protocol.CloseLog();
    }
    if (!m_protocol.LogComplete()) {
        Warn(m_host, Format(texts::kLogIncomplete, m_logFile.c_str()));
        m_outcome.logIncomplete = true;
    }
}

void ReportedRun::EndJournal(const ScanTotals& totals, const LocalTime& ended) {
    if (m_journal == nullptr || m_journal->End(totals, ended)) return;
    Warn(m_host, totals.stop == StopReason::JournalFailed ? m_journal->StoppedRunMessage()
                                                          : m_journal->FailureMessage());
    m_outcome.journalIncomplete = true;
}

}  // namespace

RunOutcome RunScan(IRunSettingsSource& controls, IRunHost& host, IFileSystem& fileSystem, IClock& clock,
                   IRunJournal* journal, WithoutJournal withoutJournal) {
    const LocalTime started = clock.Now();

    host.SetStatus(texts::kStatusScanning);
    host.ClearProtocol();
    const std::optional<RunSettings> checked = controls.ReadSettings();
    if (!checked) return Cancel(host);

    if (checked->m_strPath.empty()) {
        Warn(host, texts::kNoPath);
        return Cancel(host);
    }
    if (!IsValidPrefix(checked->m_strName)) {
        Warn(host, Format(texts::kInvalidName, Displayed(checked->m_strName, fileSystem.Rules()).c_str()));
        return Cancel(host);
    }

    host.ClearProtocol();
    // The run works on the settings as read now, whatever the dialog's
    // handlers do to its members while a box of the run is open.
    const std::optional<RunSettings> settings = controls.ReadSettings();
    if (!settings) return Cancel(host);

    RunOutcome outcome =
        ReportedRun(*settings, host, fileSystem, clock, journal, withoutJournal).Run(started, settings->m_nStart);
    if (!outcome.completed || outcome.stopped) {
        Cancel(host);
        return outcome;
    }

    host.SetStatus(texts::kStatusCompleted);
    if (settings->m_bCloseAfterScan) host.EndWithOk();
    return outcome;
}

RunOutcome RunTestButtonScan(int start, IRunSettingsSource& controls, IRunHost& host, IFileSystem& fileSystem,
                             IClock& clock, IRunJournal* journal, WithoutJournal withoutJournal) {
    const LocalTime started = clock.Now();
    host.ClearProtocol();
    const std::optional<RunSettings> settings = controls.ReadSettings();
    if (!settings) return {};
    return ReportedRun(*settings, host, fileSystem, clock, journal, withoutJournal).Run(started, start);
}
