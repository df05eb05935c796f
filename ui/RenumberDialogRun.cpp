// The main dialog as the host of a run. A run executes inside the handler of
// the Scan button, on the window's thread; between files it lets the window
// handle its waiting messages, so that it repaints, answers other programs
// and takes Escape, while the controls that could start or change a run are
// disabled.
#include <shlwapi.h>

#include <algorithm>

#include "Ascii.h"

#include "DialogTexts.h"
#include "Format.h"
#include "Journal.h"
#include "JournalTexts.h"
#include "RenumberDialog.h"
#include "Run.h"
#include "Texts.h"
#include "Undo.h"
#include "Utf16.h"

namespace {

// How often a run lets the window answer, and how often it shows its
// progress, in milliseconds.
constexpr ULONGLONG kPumpInterval = 25;
constexpr ULONGLONG kShowInterval = 200;

}  // namespace

template <class Run>
void CRenumberDialog::RunLive(Run run, bool bShowsStatus) {
    m_liveRun.RunStarted();
    EnableUndoEntry(false);
    m_bRunShowsStatus = bShowsStatus;
    m_nNextPump = 0;
    m_nNextShow = 0;
    try {
        run();
    } catch (...) {
        // The run has unwound, and every rename it made is whole (each is
        // one system call): the window shows the protocol as far as it got
        // and stays open for the report of the failure.
        LeaveRun();
        throw;
    }
    // "&Close" asked during the run.
    if (LeaveRun()) CDialog::OnCancel();
}

bool CRenumberDialog::LeaveRun() {
    m_protocolBatch.ShowIn(m_listProtocol);
    m_busyControls.Leave();
    EnableUndoEntry(true);
    return m_liveRun.RunEnded();
}

void CRenumberDialog::OnOK() {
    if (m_liveRun.IsLive()) return;
    RunLive(
        [this] {
            Journal journal(m_journals);
            KeepRunEffects(RunScan(*this, *this, m_fileSystem, m_clock, &journal, WithoutJournal::Ask));
        },
        true);
}

void CRenumberDialog::OnTestRun() {
    if (m_liveRun.IsLive()) return;
    RunLive(
        [this] {
            Journal journal(m_journals);
            // Numbered from the start number as it stands before the read.
            KeepRunEffects(
                RunTestButtonScan(m_nStart, *this, *this, m_fileSystem, m_clock, &journal, WithoutJournal::Ask));
        },
        false);
}

void CRenumberDialog::OnUndoRun() {
    if (m_liveRun.IsLive()) return;
    // A failed read has reported its field.
    if (!UpdateData(TRUE)) return;
    RunLive(
        [this] {
            UndoRun({std::string(), m_bSimulate != 0, true}, m_journals, m_fileSystem, m_earlierJournals, *this,
                    m_clock);
        },
        true);
}

void CRenumberDialog::EnterBusyState() {
    // The focus rests on the protocol meanwhile. Taken from the path field,
    // it derives the name; the run has its settings by now, as a copy.
    m_busyControls.Enter(m_hWnd,
                         {IDOK, IDC_TEST, IDC_PATH, IDC_BROWSE_FOLDER, IDC_BROWSE_PATH, IDC_START,
                          IDC_INIT_EACH_DIRECTORY, IDC_NAME, IDC_LOGGING, IDC_LOGFILE, IDC_BROWSE_LOGFILE, IDC_FILTER,
                          IDC_RENAME_FOR_SURE, IDC_NO_ASK, IDC_CLOSE_AFTER_SCAN, IDC_SIMULATE, IDC_RECURSE,
                          IDC_LIKE_DIRECTORY, IDC_ORDER},
                         IDC_PROTOCOL);
}

void CRenumberDialog::ShowProgress(const RunProgress& progress) {
    m_nFilesHandled = progress.filesHandled;
    m_nFilesTotal = progress.total;
    m_nDatesRead = progress.datesRead;
    m_nDatesTotal = progress.datesTotal;
    m_strScanDirectory.assign(progress.directory.data(), progress.directory.size());
    const ULONGLONG now = ::GetTickCount64();
    if (now < m_nNextPump) return;
    m_nNextPump = now + kPumpInterval;
    if (!m_busyControls.IsActive()) EnterBusyState();
    if (now >= m_nNextShow) ShowRunState();
    PumpWaitingMessages();
}

bool CRenumberDialog::StopRequested() {
    // Asked here, after a file, so that a Yes stops the run before it
    // touches another one.
    if (m_liveRun.IsQuestionDue()) {
        m_liveRun.QuestionShown();
        ShowRunState();
        if (ShowMessageBox(dialog_texts::kStopQuestion, texts::kBoxTitle, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            m_liveRun.AnsweredYes();
        } else {
            m_liveRun.AnsweredNo();
        }
    }
    return m_liveRun.IsStopping();
}

void CRenumberDialog::ShowRunState() {
    m_nNextShow = ::GetTickCount64() + kShowInterval;
    m_protocolBatch.ShowIn(m_listProtocol);
    if (m_bRunShowsStatus) ShowProgressStatus();
}

void CRenumberDialog::ShowProgressStatus() {
    HWND status = GetDlgItem(IDC_STATUS);
    // Before a directory's files are numbered by their dates, the dates are
    // read: "Reading dates... 120 of 3000 files".
    if (m_nDatesTotal > 0) {
        SetDlgItemText(IDC_STATUS, Format(texts::kStatusReadingDates, m_nDatesRead, m_nDatesTotal));
        return;
    }
    // An undo knows how many records it has: "Undoing... 120 of 3000".
    if (m_nFilesTotal > 0) {
        SetDlgItemText(IDC_STATUS, Format(dialog_texts::kUndoProgressStatus, texts::kStatusUndoing, m_nFilesHandled,
                                          m_nFilesTotal));
        return;
    }
    const std::wstring lead = Widen(Format(dialog_texts::kProgressStatus, texts::kStatusScanning, m_nFilesHandled));
    // The directory is shortened in its middle to what the line has room
    // for: a status line that wraps hides its second line.
    wchar_t directory[MAX_PATH] = {};
    Widen(m_strScanDirectory).copy(directory, MAX_PATH - 1);
    RECT rect;
    ::GetClientRect(status, &rect);
    if (HDC dc = ::GetDC(status)) {
        HGDIOBJ font = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(status, WM_GETFONT, 0, 0)));
        SIZE leadSize = {};
        ::GetTextExtentPoint32W(dc, lead.c_str(), static_cast<int>(lead.size()), &leadSize);
        ::PathCompactPathW(dc, directory, static_cast<UINT>(std::max(0L, rect.right - leadSize.cx)));
        ::SelectObject(dc, font);
        ::ReleaseDC(status, dc);
    }
    ::SetWindowTextW(status, (lead + directory).c_str());
}

std::optional<RunSettings> CRenumberDialog::ReadSettings() {
    if (!UpdateData(TRUE)) return std::nullopt;
    return static_cast<const RunSettings&>(*this);
}

void CRenumberDialog::KeepRunEffects(const RunOutcome& outcome) {
    if (outcome.completed) UpperCaseAsciiInPlace(m_strFilter);
    if (outcome.wentOnWithoutLog) m_bLogging = 0;
}

void CRenumberDialog::SetStatus(const std::string& text) {
    SetDlgItemText(IDC_STATUS, text);
    // A run keeps the message loop waiting; show the status now.
    ::UpdateWindow(GetDlgItem(IDC_STATUS));
}

void CRenumberDialog::ClearProtocol() {
    m_protocolBatch.Clear();
    m_listProtocol.ResetContent();
}

void CRenumberDialog::AppendLine(const std::string& text, bool select) { m_protocolBatch.Add(text, select); }

BoxAnswer CRenumberDialog::ShowMessage(const std::string& text, const std::string& title, BoxKind kind) {
    // A box shows the protocol as it stands.
    m_protocolBatch.ShowIn(m_listProtocol);
    if (kind != BoxKind::Warning) {
        const UINT defaultButton = kind == BoxKind::QuestionDefaultNo ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
        const int answer = ShowMessageBox(text.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION | defaultButton);
        return answer == IDYES ? BoxAnswer::Yes : BoxAnswer::No;
    }
    ShowMessageBox(text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return BoxAnswer::Ok;
}

void CRenumberDialog::EndWithOk() {
    m_protocolBatch.ShowIn(m_listProtocol);
    CDialog::OnOK();
}
