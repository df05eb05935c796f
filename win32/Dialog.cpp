#include "Dialog.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "WinApp.h"

namespace {

// The box for an exception that a handler let out, with its what() or without.
constexpr char kUnexpectedFailure[] = "Ein unerwarteter Fehler ist aufgetreten: %s";
constexpr char kUnexpectedFailureWithoutReason[] = "Ein unerwarteter Fehler ist aufgetreten.";

// Runs its function when the scope ends, by an exception too.
template <class Function>
class ScopeExit {
public:
    explicit ScopeExit(Function function) : m_function(std::move(function)) {}
    ~ScopeExit() { m_function(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Function m_function;
};

// The dialogs running modally on this thread, innermost last, and the
// message filter hook that serves them.
thread_local std::vector<CDialog*> t_modalDialogs;
thread_local HHOOK t_messageFilter = nullptr;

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

// The result for a message whose handler failed: handled, with the result
// 0. Where the result is a handle or an index, 0 asks for the default
// processing instead; WM_INITDIALOG lets the system set the focus.
INT_PTR FailedMessageResult(HWND hWnd, UINT message) {
    if (message == WM_INITDIALOG) return TRUE;
    if (ReturnsResultDirectly(message)) return FALSE;
    ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, 0);
    return TRUE;
}

}  // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC resource = ::FindResourceW(instance, MAKEINTRESOURCEW(m_nIDTemplate), reinterpret_cast<LPCWSTR>(RT_DIALOG));
    HGLOBAL loaded = resource != nullptr ? ::LoadResource(instance, resource) : nullptr;
    const void* dialogTemplate = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (dialogTemplate == nullptr) return -1;

    const POINT position = TemplatePosition(dialogTemplate);
    m_bCenter = position.x == 0 && position.y == 0;
    m_bEnding = false;
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    HWND parent = owner != nullptr && owner != this ? owner->GetSafeHwnd() : nullptr;
    if (t_modalDialogs.empty()) {
        t_messageFilter = ::SetWindowsHookExW(WH_MSGFILTER, &CDialog::ModalMessageFilter, nullptr,
                                              ::GetCurrentThreadId());
    }
    t_modalDialogs.push_back(this);
    const ScopeExit modalEnds([this] {
        t_modalDialogs.erase(std::find(t_modalDialogs.begin(), t_modalDialogs.end(), this));
        if (t_modalDialogs.empty() && t_messageFilter != nullptr) {
            ::UnhookWindowsHookEx(t_messageFilter);
            t_messageFilter = nullptr;
        }
    });
    // A Unicode dialog: its controls are Unicode windows, and its messages
    // carry UTF-16 text.
    return ::DialogBoxIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(dialogTemplate), parent,
                                     &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int nResult) {
    m_bEnding = true;
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    ++m_nExchangeDepth;
    const ScopeExit exchangeEnds([this] { --m_nExchangeDepth; });
    DoDataExchange(&dx);
    return dx.Failed() ? FALSE : TRUE;
}

void CDialog::PumpWaitingMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit is for the loop that runs the dialog.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (PreTranslateForModalDialogs(&msg)) continue;
        if (m_hWnd != nullptr && ::IsDialogMessageW(m_hWnd, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK CDialog::ModalMessageFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX && PreTranslateForModalDialogs(reinterpret_cast<MSG*>(lParam))) return TRUE;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CDialog::PreTranslateForModalDialogs(MSG* pMsg) {
    // A message box or selection dialog above the dialog gets its own keys.
    for (auto it = t_modalDialogs.rbegin(); it != t_modalDialogs.rend(); ++it) {
        HWND dialog = (*it)->m_hWnd;
        if (dialog == nullptr || (pMsg->hwnd != dialog && !::IsChild(dialog, pMsg->hwnd))) continue;
        // No exception leaves into the system's loop; the handlers that a
        // translation sends to report their own.
        try {
            return (*it)->PreTranslateMessage(pMsg);
        } catch (...) {
            return FALSE;
        }
    }
    return FALSE;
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

const char* CDialog::FailureBoxTitle() const { return AfxGetAppName(); }

bool CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_HELP) {
        ::SendMessageW(m_hWnd, WM_COMMAND, ID_HELP, 0);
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
    try {
        return Dispatch(hWnd, message, wParam, lParam);
    } catch (const std::exception& e) {
        ReportFailure(hWnd, e.what());
    } catch (...) {
        ReportFailure(hWnd, nullptr);
    }
    return FailedMessageResult(hWnd, message);
}

void CDialog::ReportFailure(HWND hWnd, const char* what) noexcept {
    // Formatted without allocating: the failure may be a lack of memory.
    char text[1024];
    if (what != nullptr && *what != '\0') {
        std::snprintf(text, sizeof text, kUnexpectedFailure, what);
    } else {
        std::snprintf(text, sizeof text, "%s", kUnexpectedFailureWithoutReason);
    }
    try {
        auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hWnd, DWLP_USER));
        if (dialog != nullptr) {
            dialog->ShowMessageBox(text, dialog->FailureBoxTitle(), MB_OK | MB_ICONEXCLAMATION);
        } else {
            MessageBoxString(::IsWindow(hWnd) ? hWnd : nullptr, text, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
        }
    } catch (...) {
        // A report that fails in its turn is given up; the dialog goes on.
    }
}

INT_PTR CDialog::Dispatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
        dialog->m_hWnd = hWnd;
        // Centred in the size OnInitDialog gave it, even when it failed.
        const ScopeExit center([dialog] {
            if (dialog->m_bCenter && dialog->m_hWnd != nullptr) dialog->CenterWindow();
        });
        return dialog->OnInitDialog();
    }
    // Messages before WM_INITDIALOG (WM_SETFONT) find no object yet.
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hWnd, DWLP_USER));
    if (dialog == nullptr) return FALSE;
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hWnd, DWLP_USER, 0);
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
    bool handled = false;
    {
        const ScopeExit restoreOuter([this, outerDefault = m_bDefault] { m_bDefault = outerDefault; });
        m_bDefault = false;
        handled = OnWndMsg(message, wParam, lParam, result) && !m_bDefault;
    }
    if (!handled) return FALSE;
    if (ReturnsResultDirectly(message)) return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}
