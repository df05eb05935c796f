#pragma once

#include <string>

#include "BusyControls.h"
#include "Dialog.h"
#include "ListBox.h"
#include "LiveRunState.h"
#include "ProtocolBatch.h"
#include "Run.h"
#include "RunHost.h"
#include "RunSettings.h"
#include "RunSettingsSource.h"
#include "Win32Clock.h"
#include "Win32EarlierJournals.h"
#include "Win32FileSystem.h"
#include "Win32JournalStore.h"
#include "XelWndTool.h"
#include "resource.h"

// The main window: holds the settings of a run as its bound members, shows
// them in its controls, starts runs and shows their protocol.
class CRenumberDialog : public CDialog, public RunSettings, private IRunSettingsSource, private IRunHost {
public:
    enum { IDD = IDD_MAIN };

    // How much the window grows when the protocol is shown, in dialog units
    // of the template: 310 pixels in its font at 96 DPI, and as much more as
    // that font is larger on a screen of higher DPI.
    static constexpr int kProtocolPanelUnits = 191;

    explicit CRenumberDialog(CWnd* pParent = nullptr);
    ~CRenumberDialog() override;

    CListBox m_listProtocol;
    HICON m_hIcon;
    int m_bProtocolShown = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The Scan button and the Enter key: one run. The window stays live
    // meanwhile (see ShowProgress); a Scan during a run does nothing.
    void OnOK() override;
    // Escape, the close box and the system menu's Close: asks first; during
    // a run, whether to stop it.
    void OnCancel() override;
    // Titled as the run's boxes.
    const char* FailureBoxTitle() const override;

public:
    // Presets the path with the text as it comes (quotes and blanks stay)
    // and the log file "_rename.log" in it, then runs the dialog modally.
    // Returns the dialog's result.
    virtual INT_PTR StartWithPath(const char* path);
    // Ctrl+Z: the accelerators, before the dialog's own keys.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // The About and undo entries of the system menu; everything else as usual.
    void OnSysCommand(UINT nID, LPARAM lParam);
    // Undoes the latest run not yet undone, after asking; simulated when
    // "Simulate renaming" is ticked.
    void OnUndoRun();
    // Minimized, the window shows its icon.
    void OnPaint();
    HCURSOR OnQueryDragIcon();

    void OnBrowseFolder();
    void OnBrowseLogFile();
    void OnSettingChanged();
    void OnPathKillFocus();
    void OnTestRun();
    void ToggleProtocolPanel();
    void OnBrowsePathFile();
    void OnCloseButton();
    // A folder dropped onto the window, or files of one folder, preset the
    // path and the log file as the command line does, with the focus in the
    // path field; items of different folders are refused with a box. Not
    // during a run, whose path field is disabled.
    void OnDropFiles(HDROP hDropInfo);

    DECLARE_MESSAGE_MAP(CRenumberDialog)

private:
    // The path and the log file "_rename.log" in it, into the members.
    void PresetPath(const std::string& path);
    // The system menu's undo entry: greyed during a run, and so its key.
    void EnableUndoEntry(bool bEnable);

    // The engine's view of the dialog: its controls, then its side of a run.
    std::optional<RunSettings> ReadSettings() override;
    void SetStatus(const std::string& text) override;
    void ClearProtocol() override;
    void AppendLine(const std::string& text, bool select) override;
    BoxAnswer ShowMessage(const std::string& text, const std::string& title, BoxKind kind) override;
    void EndWithOk() override;
    // Between files the window answers: the waiting messages are handled a
    // few dozen times a second, and the protocol and the status line are
    // brought up to date a few times a second.
    void ShowProgress(const RunProgress& progress) override;
    // Escape, the close box or "&Close" during a run ask here whether to
    // stop it; Yes stops the run after the file just handled.
    bool StopRequested() override;
    void ExplainError(std::string_view, std::string_view, std::string_view, const std::string&) override {}

    // Runs the engine's run with the window live; the status line shows the
    // progress when the run sets the status. A run that ends by an exception
    // leaves the window idle and open, and the exception goes on.
    template <class Run>
    void RunLive(Run run, bool bShowsStatus);
    // The window after a run, however it ended; true when it is to close.
    bool LeaveRun();
    // What a run leaves in the members until the controls are read again:
    // the filter as the scan matched it, upper-cased, and "Logging:" off
    // when the user chose to go on without a log.
    void KeepRunEffects(const RunOutcome& outcome);
    // The controls that could change or start a run are disabled from the
    // run's first progress on, once it has read the settings.
    void EnterBusyState();
    // Brings the protocol and, during a Scan, the status line up to date.
    void ShowRunState();
    void ShowProgressStatus();
    // The panel's height in pixels at the dialog's DPI, less what the list
    // gave up to fit the screen.
    int ProtocolPanelHeight() const;
    int m_nProtocolShortened = 0;  // pixels
    // Taller than the work area when grown, the window shortens the
    // protocol list down to this (FitToWorkArea.h).
    static constexpr int kShortestProtocolUnits = 60;

    // One selection call: fills the buffer, non-zero when something was chosen.
    using SelectionCall = BOOL (*)(CXelWndTool& tool, SelectionBuffer& buffer, HWND owner, const char* initial);
    // What the three selection buttons share: read the settings, ask with the
    // member as the initial value, and put a choice into the member and its edit.
    void BrowseInto(std::string& member, int nIDC, SelectionCall select);

    HACCEL m_hAccel;
    Win32FileSystem m_fileSystem;
    Win32Clock m_clock;

    // The state of a run (RenumberDialogRun.cpp).
    CLiveRunState m_liveRun;
    bool m_bRunShowsStatus = false;  // of the run being made
    ULONGLONG m_nNextPump = 0;  // tick counts
    ULONGLONG m_nNextShow = 0;
    long long m_nFilesHandled = 0;
    long long m_nFilesTotal = 0;  // of an undo; 0 during a run
    long long m_nDatesRead = 0;   // while a directory's dates are read
    long long m_nDatesTotal = 0;  // 0 otherwise
    std::string m_strScanDirectory;
    CProtocolBatch m_protocolBatch;
    CBusyControls m_busyControls;
    Win32JournalStore m_journals;
    Win32EarlierJournals m_earlierJournals;
};
