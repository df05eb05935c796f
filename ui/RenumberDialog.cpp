/*
 * Runs the main window outside of a run: it moves settings between the controls and the bound
 * members, takes a folder from the command line, a drop or a selection box, and sizes the window
 * around the protocol panel. The members are set before the window exists, and the first exchange
 * in OnInitDialog puts them on screen. Later handlers read the controls before they write them
 * back, since a write replaces the text of every exchanged field. The handlers that could end the
 * dialog or change its path look at m_liveRun first, because a run handles window messages between
 * files.
 */
#include "RenumberDialog.h"

#include <algorithm>

#include "AboutDialog.h"
#include "DialogTexts.h"
#include "DroppedFolder.h"
#include "FitToWorkArea.h"
#include "Format.h"
#include "Journal.h"
#include "PaintDC.h"
#include "PathRules.h"
#include "ResourceString.h"
#include "Texts.h"
#include "Utf16.h"
#include "WinApp.h"

// clang-format off
BEGIN_MESSAGE_MAP(CRenumberDialog, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_BROWSE_FOLDER, OnBrowseFolder)
    ON_BN_CLICKED(IDC_BROWSE_LOGFILE, OnBrowseLogFile)
    ON_EN_CHANGE(IDC_PATH, OnSettingChanged)
    ON_EN_KILLFOCUS(IDC_PATH, OnPathKillFocus)
    ON_BN_CLICKED(IDC_TEST, OnTestRun)
    ON_BN_CLICKED(IDC_PROTOCOL_TOGGLE, ToggleProtocolPanel)
    ON_BN_CLICKED(IDC_BROWSE_PATH, OnBrowsePathFile)
    ON_BN_CLICKED(IDC_RENAME_FOR_SURE, OnSettingChanged)
    ON_BN_CLICKED(IDC_CLOSE_AFTER_SCAN, OnSettingChanged)
    ON_BN_CLICKED(IDC_NO_ASK, OnSettingChanged)
    ON_EN_CHANGE(IDC_NAME, OnSettingChanged)
    ON_EN_CHANGE(IDC_LOGFILE, OnSettingChanged)
    ON_EN_CHANGE(IDC_START, OnSettingChanged)
    ON_BN_CLICKED(IDC_LOGGING, OnSettingChanged)
    ON_EN_CHANGE(IDC_FILTER, OnSettingChanged)
    ON_BN_CLICKED(IDC_CLOSE, OnCloseButton)
    ON_WM_DROPFILES()
END_MESSAGE_MAP()
// clang-format on

CRenumberDialog::CRenumberDialog(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_hIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      m_hAccel(::LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

CRenumberDialog::~CRenumberDialog() = default;

// One list serves both directions: UpdateData(TRUE) reads the controls into the members,
// UpdateData(FALSE) writes them out. A read that fails stops at its field, so the members further
// down keep their old values. Each DDV_ check stands right after the DDX_ line of the same field,
// so that a failure is reported on that field.
void CRenumberDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROTOCOL, m_listProtocol);
    DDX_Check(pDX, IDC_RENAME_FOR_SURE, m_bRenameForSure);
    DDX_Check(pDX, IDC_NO_ASK, m_bNoAsk);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxName);
    DDX_Text(pDX, IDC_PATH, m_strPath);
    DDV_MaxChars(pDX, m_strPath, kMaxPath);
    DDX_Text(pDX, IDC_LOGFILE, m_strLogFile);
    DDV_MaxChars(pDX, m_strLogFile, kMaxLogFile);
    DDX_Text(pDX, IDC_START, m_nStart);
    DDV_MinMaxInt(pDX, m_nStart, kMinStart, kMaxStart);
    DDX_Check(pDX, IDC_LOGGING, m_bLogging);
    DDX_Check(pDX, IDC_CLOSE_AFTER_SCAN, m_bCloseAfterScan);
    DDX_Check(pDX, IDC_SIMULATE, m_bSimulate);
    DDX_Text(pDX, IDC_FILTER, m_strFilter);
    DDV_MaxChars(pDX, m_strFilter, kMaxFilter);
    DDX_Check(pDX, IDC_RECURSE, m_bRecurse);
    DDX_Check(pDX, IDC_LIKE_DIRECTORY, m_bNameLikeDirectory);
    DDX_Check(pDX, IDC_INIT_EACH_DIRECTORY, m_bInitEachDirectory);
    // Exchanges the item data of the chosen entry, not its position, so the entries must be in the
    // combo box before the first exchange.
    DDX_CBItemData(pDX, IDC_ORDER, m_nOrder);
}

INT_PTR CRenumberDialog::StartWithPath(const char* path) {
    PresetPath(path);
    return DoModal();
}

// Touches the members only, so it works before the window exists; with a window, the caller must
// update the controls itself. "C:\Photos" gives the log file "C:\Photos\_rename.log".
void CRenumberDialog::PresetPath(const std::string& path) {
    m_strPath = path;
    m_strLogFile = Format("%s\\_rename.log", path.c_str());
}

BOOL CRenumberDialog::PreTranslateMessage(MSG* pMsg) {
    // An accelerator of an entry of the system menu comes as its system
    // command, and not at all while the entry is greyed.
    if (m_hAccel != nullptr && ::TranslateAcceleratorW(m_hWnd, m_hAccel, pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CRenumberDialog::OnDropFiles(HDROP hDropInfo) {
    // Read before DragFinish, which frees the handle. Freeing comes ahead of the early returns, so
    // a refused drop releases it too.
    const std::optional<std::string> folder = DroppedFolder(hDropInfo);
    ::DragFinish(hDropInfo);
    if (m_liveRun.IsLive()) return;
    if (!folder) {
        ShowMessageBox(dialog_texts::kDropOneFolder, texts::kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    PresetPath(*folder);
    // Each change notifies, and so clears the protocol, as typing would.
    SetDlgItemText(IDC_PATH, m_strPath);
    SetDlgItemText(IDC_LOGFILE, m_strLogFile);
    // As after the start: the name is derived when the path field is left.
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDC_PATH)), TRUE);
}

// Works on the window's own copy of the system menu. RunLive greys the entry and LeaveRun enables
// it again, also after an exception.
void CRenumberDialog::EnableUndoEntry(bool bEnable) {
    if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
        ::EnableMenuItem(systemMenu, IDM_UNDORUN, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
    }
}

BOOL CRenumberDialog::OnInitDialog() {
    // The orders, each holding its FileOrderKind, before the settings are
    // written to the controls.
    HWND order = GetDlgItem(IDC_ORDER);
    for (const dialog_texts::OrderChoice& choice : dialog_texts::kOrderChoices) {
        // The item data goes to the index the box returned, which need not be the last one if the
        // box sorts its entries.
        const LRESULT item =
            ::SendMessageW(order, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(choice.label).c_str()));
        ::SendMessageW(order, CB_SETITEMDATA, static_cast<WPARAM>(item), choice.order);
    }
    CDialog::OnInitDialog();

    // The undo entry, then the About entry close the system menu.
    if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
        ::AppendMenuW(systemMenu, MF_STRING, IDM_UNDORUN, Widen(dialog_texts::kUndoEntry).c_str());
        const std::string about = LoadResourceString(IDS_ABOUTBOX);
        // Without a text for the About entry, its separator is left out as well.
        if (!about.empty()) {
            ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, Widen(about).c_str());
        }
    }

    // Folders can be dropped onto the window.
    ::DragAcceptFiles(m_hWnd, TRUE);
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    NarrowToWorkArea(m_hWnd);
    // Must precede the toggle below, which takes the panel's height less these pixels.
    m_nProtocolShortened = ShortenToWorkArea(m_hWnd, IDC_PROTOCOL, kShortestProtocolUnits);
    // The window opens with the protocol hidden.
    ToggleProtocolPanel();
    return TRUE;
}

// Windows uses the low four bits of a system command's id itself, and its own commands start at
// 0xF000. OnSysCommand masks those bits off, so an id such as 0x0011 would arrive as 0x0010 and
// match nothing.
static_assert((IDM_ABOUTBOX & 0xFFF0) == IDM_ABOUTBOX && IDM_ABOUTBOX < 0xF000, "a system command id");
static_assert((IDM_UNDORUN & 0xFFF0) == IDM_UNDORUN && IDM_UNDORUN < 0xF000, "a system command id");

void CRenumberDialog::OnSysCommand(UINT nID, LPARAM) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDialog about;
        about.DoModal();
    } else if ((nID & 0xFFF0) == IDM_UNDORUN) {
        OnUndoRun();
    } else {
        Default();
    }
}

// Default does the painting of a window that is not minimized, so no CPaintDC may be made before
// it: that would validate the region and leave nothing to paint.
void CRenumberDialog::OnPaint() {
    if (!::IsIconic(m_hWnd)) {
        Default();
        return;
    }
    CPaintDC dc(this);
    ::SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    // The icon in the middle of the client area.
    const int cxIcon = ::GetSystemMetrics(SM_CXICON);
    const int cyIcon = ::GetSystemMetrics(SM_CYICON);
    RECT rect;
    ::GetClientRect(m_hWnd, &rect);
    // The added 1 rounds an odd remainder up: a width of 37 with a 32 pixel icon gives (5 + 1) / 2
    // = 3.
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    ::DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

HCURSOR CRenumberDialog::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// During a run this only records the wish and returns; StopRequested puts the question after the
// file being handled. Closing here would end the dialog under a run still on the stack.
void CRenumberDialog::OnCancel() {
    if (m_liveRun.IsLive()) {
        m_liveRun.StopAsked();
        return;
    }
    if (ShowMessageBox(dialog_texts::kCloseQuestion, dialog_texts::kCloseTitle, MB_YESNO | MB_ICONQUESTION) ==
        IDYES) {
        CDialog::OnCancel();
    }
}

const char* CRenumberDialog::FailureBoxTitle() const { return texts::kBoxTitle; }

// Unlike Escape, this closes an idle window without a question, hence the call to the base class's
// OnCancel. During a run the wish is kept, and RunLive closes the window once the run has ended.
void CRenumberDialog::OnCloseButton() {
    if (m_liveRun.IsLive()) {
        m_liveRun.CloseAsked();
        return;
    }
    CDialog::OnCancel();
}

// Also drops the lines still waiting in the batch, which would otherwise turn up in the emptied
// list later.
void CRenumberDialog::OnSettingChanged() { ClearProtocol(); }

void CRenumberDialog::OnPathKillFocus() {
    // Taken directly first, because the exchange reads the name before the path: a name that fails
    // its check would leave m_strPath old.
    m_strPath = GetDlgItemText(IDC_PATH);
    // A failed read has reported its field; writing back now would undo
    // the edits in the fields after it.
    if (!UpdateData(TRUE)) return;
    // An empty path leaves the name as it is.
    if (m_strPath.empty()) return;
    UpdateData(FALSE);
    m_strName = DeriveNameFromPath(m_strPath);
    UpdateData(FALSE);
}

int CRenumberDialog::ProtocolPanelHeight() const {
    RECT panel = {0, 0, 0, kProtocolPanelUnits};
    ::MapDialogRect(m_hWnd, &panel);
    return panel.bottom - m_nProtocolShortened;
}

// The flag starts as 1, so the first call, from OnInitDialog, hides the panel. Hiding takes off
// the same height that showing adds, but does not move the window back down.
void CRenumberDialog::ToggleProtocolPanel() {
    m_bProtocolShown = !m_bProtocolShown;
    SetDlgItemText(IDC_PROTOCOL_TOGGLE, m_bProtocolShown ? dialog_texts::kHideProtocol : dialog_texts::kShowProtocol);
    RECT rect;
    ::GetWindowRect(m_hWnd, &rect);
    const int panel = ProtocolPanelHeight();
    const int height = rect.bottom - rect.top + (m_bProtocolShown ? panel : -panel);
    // Grown, the window moves up as far as it must to stay on the screen
    // (on a small or high-DPI one), never above the work area's top.
    int top = rect.top;
    const RECT area = WorkAreaOf(m_hWnd);
    // With a work area from 0 to 1040, a window at 500 grown to 700 moves up to 340; one grown to
    // 1100 would come to -60 and stays at 0.
    if (m_bProtocolShown && top + height > area.bottom) top = std::max<int>(area.top, area.bottom - height);
    ::MoveWindow(m_hWnd, rect.left, top, rect.right - rect.left, height, TRUE);
}

// The read at the start makes the typed text the initial value of the selection. Cancelling leaves
// the member and its edit as that read found them.
void CRenumberDialog::BrowseInto(std::string& member, int nIDC, SelectionCall select) {
    CXelWndTool tool;
    SelectionBuffer buffer = {};
    // Writing back after a failed read would undo the unread fields.
    if (!UpdateData(TRUE)) return;
    // The owner is the application's main window, if there is one.
    CWnd* mainWnd = AfxGetMainWnd();
    HWND owner = mainWnd != nullptr ? mainWnd->GetSafeHwnd() : nullptr;
    if (!select(tool, buffer, owner, member.c_str())) return;
    // The member must hold the choice before the closing UpdateData(FALSE), which would otherwise
    // put the old text back into the edit.
    member = buffer;
    // Setting the text notifies a change, which clears the protocol.
    SetDlgItemText(nIDC, buffer);
    UpdateData(FALSE);
}

void CRenumberDialog::OnBrowseFolder() {
    // SelectionCall is a plain function pointer, so these lambdas cannot capture; all they need
    // comes as arguments. A path chosen here leaves the log file alone, while a dropped folder
    // presets both.
    BrowseInto(m_strPath, IDC_PATH, [](CXelWndTool& tool, SelectionBuffer& buffer, HWND owner, const char* initial) {
        return tool.GetFolderSelection(buffer, owner, nullptr, initial);
    });
}

void CRenumberDialog::OnBrowsePathFile() {
    BrowseInto(m_strPath, IDC_PATH, [](CXelWndTool& tool, SelectionBuffer& buffer, HWND owner, const char* initial) {
        return tool.GetFileSelection(buffer, owner, nullptr, initial, nullptr, CXelWndTool::kFolderOfFile);
    });
}

void CRenumberDialog::OnBrowseLogFile() {
    BrowseInto(m_strLogFile, IDC_LOGFILE,
               [](CXelWndTool& tool, SelectionBuffer& buffer, HWND owner, const char* initial) {
                   return tool.GetFileSelection(buffer, owner, nullptr, initial, nullptr, CXelWndTool::kLogFile);
               });
}
