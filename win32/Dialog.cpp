#include "Dialog.h"

#include "WinApp.h"

namespace {

// Messages whose result a dialog procedure returns itself instead of
// through DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
    switch (message) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_INITDIALOG:
            return true;
        default:
            return false;
    }
}

// A template's position: DLGTEMPLATEEX starts with version 1 and 0xFFFF.
POINT TemplatePosition(const void* dialogTemplate) {
    const auto* words = static_cast<const WORD*>(dialogTemplate);
    const auto* shorts = static_cast<const short*>(dialogTemplate);
    const bool extended = words[0] == 1 && words[1] == 0xFFFF;
    return extended ? POINT{shorts[9], shorts[10]} : POINT{shorts[5], shorts[6]};
}

}  // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC resource = ::FindResourceA(instance, MAKEINTRESOURCEA(m_nIDTemplate), RT_DIALOG);
    HGLOBAL loaded = resource != nullptr ? ::LoadResource(instance, resource) : nullptr;
    const void* dialogTemplate = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (dialogTemplate == nullptr) return -1;

    const POINT position = TemplatePosition(dialogTemplate);
    m_bCenter = position.x == 0 && position.y == 0;
    m_bEnding = false;
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    HWND parent = owner != nullptr && owner != this ? owner->GetSafeHwnd() : nullptr;
    return ::DialogBoxIndirectParamA(instance, static_cast<LPCDLGTEMPLATEA>(dialogTemplate), parent,
                                     &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int nResult) {
    m_bEnding = true;
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    ++m_nExchangeDepth;
    DoDataExchange(&dx);
    --m_nExchangeDepth;
    return dx.Failed() ? FALSE : TRUE;
}

void CDialog::PumpWaitingMessages() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit is for the loop that runs the dialog.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (m_hWnd != nullptr && ::IsDialogMessageA(m_hWnd, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_HELP) {
        ::SendMessageA(m_hWnd, WM_COMMAND, ID_HELP, 0);
        result = TRUE;
        return true;
    }
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
    switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            break;
        case IDCANCEL:
            OnCancel();
            break;
        default: {
            // Control notifications stay with the dialog.
            CWinApp* app = AfxGetApp();
            if (lParam != 0 || app == nullptr || !app->OnCmdMsg(LOWORD(wParam))) return false;
            break;
        }
    }
    result = 0;
    return true;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
        dialog->m_hWnd = hWnd;
        const BOOL result = dialog->OnInitDialog();
        // Centred in the size OnInitDialog gave it.
        if (dialog->m_bCenter && dialog->m_hWnd != nullptr) dialog->CenterWindow();
        return result;
    }
    // Messages before WM_INITDIALOG (WM_SETFONT) find no object yet.
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hWnd, DWLP_USER));
    if (dialog == nullptr) return FALSE;
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hWnd, DWLP_USER, 0);
        dialog->m_hWnd = nullptr;
        return FALSE;
    }
    return dialog->HandleMessage(message, wParam, lParam);
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A control notification caused by the data exchange itself, or by a
    // dialog that is already closing, reaches no handler.
    const bool isNotification = message == WM_COMMAND && lParam != 0;
    if (isNotification && (m_nExchangeDepth > 0 || m_bEnding)) return FALSE;

    LRESULT result = 0;
    // Handlers may run nested messages; each message has its own request.
    const bool outerDefault = m_bDefault;
    m_bDefault = false;
    const bool handled = OnWndMsg(message, wParam, lParam, result) && !m_bDefault;
    m_bDefault = outerDefault;
    if (!handled) return FALSE;
    if (ReturnsResultDirectly(message)) return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}
