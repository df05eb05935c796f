#pragma once

#include <string>

#include "Dialog.h"
#include "ListBox.h"
#include "RunHost.h"
#include "RunSettings.h"
#include "Win32Clock.h"
#include "Win32FileSystem.h"
#include "Win32JournalStore.h"
#include "XelWndTool.h"
#include "resource.h"

// The main window: holds the settings of a run as its bound members, shows
// them in its controls, starts runs and shows their protocol.
class CRenumberDialog : public CDialog, public RunSettings, private IRunHost {
public:
    enum { IDD = IDD_MAIN };

    // How much the window grows when the protocol is shown.
    static constexpr int kProtocolPanelHeight = 310;

    explicit CRenumberDialog(CWnd* pParent = nullptr);
    ~CRenumberDialog() override;

    CListBox m_listProtocol;
    HICON m_hIcon;
    int m_bProtocolShown = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The Scan button and the Enter key: one run.
    void OnOK() override;
    // Escape, the close box and the system menu's Close: asks first.
    void OnCancel() override;

public:
    // Presets the path with the text as it comes (quotes and blanks stay)
    // and the log file "_rename.log" in it, then runs the dialog modally.
    // Returns the dialog's result.
    virtual INT_PTR StartWithPath(const char* path);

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

    DECLARE_MESSAGE_MAP(CRenumberDialog)

private:
    // The engine's view of the dialog.
    bool ReadSettings() override;
    void SetStatus(const std::string& text) override;
    void ClearProtocol() override;
    void AppendLine(const std::string& text, bool select) override;
    BoxAnswer ShowMessage(const std::string& text, const std::string& title, BoxKind kind) override;
    void EndWithOk() override;
    void ShowProgress(const RunProgress&) override {}
    bool StopRequested() override { return false; }
    void ExplainError(std::string_view, std::string_view, std::string_view, const std::string&) override {}

    // One selection call: fills the buffer, non-zero when something was chosen.
    using SelectionCall = BOOL (*)(CXelWndTool& tool, char (&buffer)[MAX_PATH], HWND owner,
                                   const char* initial);
    // What the three selection buttons share: read the settings, ask with the
    // member as the initial value, and put a choice into the member and its edit.
    void BrowseInto(std::string& member, int nIDC, SelectionCall select);

    Win32FileSystem m_fileSystem;
    Win32Clock m_clock;
    Win32JournalStore m_journals;
};
