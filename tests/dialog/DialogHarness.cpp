/*
 * Drives the main dialog from a test script that runs inside the dialog's own modal loop. Run and
 * RunWithPath store the script, OnInitDialog posts a private message, and OnWndMsg runs the script
 * when that message arrives. Afterwards the dialog is ended if the script left it open, or a timer
 * takes over if the script called LeaveToModalLoop. Message boxes opened on the way are recorded
 * and answered from the queue.
 */
#include "DialogHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "TestApp.h"
#include "Utf16.h"

namespace {

constexpr UINT kRunScript = WM_APP + 0x4B;
constexpr UINT_PTR kModalLoopTimer = 0x4B4C;

}  // namespace

INT_PTR DialogHarness::Run(const std::function<void(DialogHarness&)>& script) {
    m_script = script;
    // The selection buttons take their owner from the application's main window.
    TheTestApp().m_pMainWnd = this;
    const INT_PTR result = DoModal();
    // The harness may be a local of the test, so the application must not keep a pointer to it.
    TheTestApp().m_pMainWnd = nullptr;
    return result;
}

INT_PTR DialogHarness::RunWithPath(const char* path, const std::function<void(DialogHarness&)>& script) {
    m_script = script;
    TheTestApp().m_pMainWnd = this;
    const INT_PTR result = StartWithPath(path);
    TheTestApp().m_pMainWnd = nullptr;
    return result;
}

BOOL DialogHarness::OnInitDialog() {
    const BOOL result = CRenumberDialog::OnInitDialog();
    // Runs once the modal loop has shown the dialog.
    ::PostMessageW(m_hWnd, kRunScript, 0, 0);
    return result;
}

bool DialogHarness::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == kRunScript) {
        m_script(*this);
        // Set when the script called LeaveToModalLoop; the timer then decides when the dialog
        // ends.
        if (m_modalLoopDone) {
            ::SetTimer(m_hWnd, kModalLoopTimer, 20, nullptr);
        } else if (IsOpen()) {
            // Without this DoModal would not return. A dialog the script has closed itself keeps
            // its own result.
            EndDialog(static_cast<int>(kLeftOpen));
        }
        result = 0;
        return true;
    }
    if (message == WM_TIMER && wParam == kModalLoopTimer) {
        // done is asked before the deadline is checked, so it gets its turn on the last tick too.
        if (m_modalLoopDone() || ::GetTickCount64() > m_nModalLoopDeadline) {
            ::KillTimer(m_hWnd, kModalLoopTimer);
            m_modalLoopDone = nullptr;
            if (IsOpen()) EndDialog(static_cast<int>(kLeftOpen));
        }
        result = 0;
        return true;
    }
    return CRenumberDialog::OnWndMsg(message, wParam, lParam, result);
}

int DialogHarness::ShowMessageBox(const char* text, const char* caption, UINT type) {
    boxes.push_back({text, caption != nullptr ? caption : "", type, m_listProtocol.GetCount()});
    if (realBoxes) return boxes.back().answer = CRenumberDialog::ShowMessageBox(text, caption, type);
    // Each box takes one answer, a plain notice as well as a question. With {IDYES} queued, a
    // first question gets IDYES and a second one IDNO.
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

void DialogHarness::SetText(int id, const std::string& text) {
    ::SendMessageW(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

std::wstring DialogHarness::WideText(int id) const {
    // Longer text is cut to 4095 units and the terminator.
    wchar_t text[4096] = {};
    ::GetWindowTextW(Item(id), text, static_cast<int>(std::size(text)));
    return text;
}

void DialogHarness::Type(const std::string& text) {
    // The focus is asked for again before each unit, so typing follows a handler that moves it.
    for (const wchar_t unit : Widen(text)) ::SendMessageW(::GetFocus(), WM_CHAR, unit, 1);
}

void DialogHarness::Paste(const std::string& text) {
    const std::wstring wide = Widen(text);
    // One more unit for the terminator that CF_UNICODETEXT requires.
    const std::size_t size = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(memory), wide.c_str(), size);
    ::GlobalUnlock(memory);
    // The block passes to the system with SetClipboardData; until then it has to be freed here.
    if (!::OpenClipboard(m_hWnd)) {
        ::GlobalFree(memory);
        ADD_FAILURE() << "the clipboard cannot be opened";
        return;
    }
    ::EmptyClipboard();
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
    ::SendMessageW(::GetFocus(), WM_PASTE, 0, 0);
}

// SendMessage returns after the button's handler has finished, so a script can check the outcome
// in its next line.
void DialogHarness::Click(int id) { ::SendMessageW(Item(id), BM_CLICK, 0, 0); }

void DialogHarness::PressKey(UINT key) {
    MSG msg = {};
    msg.hwnd = ::GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    msg.lParam = 1;
    ::IsDialogMessageW(m_hWnd, &msg);
}

bool DialogHarness::IsChecked(int id) const {
    return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int DialogHarness::FocusId() const {
    HWND focus = ::GetFocus();
    return focus != nullptr ? ::GetDlgCtrlID(focus) : 0;
}

RECT DialogHarness::WindowRect() const {
    RECT rect = {};
    ::GetWindowRect(m_hWnd, &rect);
    return rect;
}

// Only stores the condition and the deadline; OnWndMsg looks at them once the script has returned.
void DialogHarness::LeaveToModalLoop(std::function<bool()> done, DWORD timeoutMs) {
    m_modalLoopDone = std::move(done);
    m_nModalLoopDeadline = ::GetTickCount64() + timeoutMs;
}

std::vector<std::string> DialogHarness::ProtocolLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < m_listProtocol.GetCount(); ++i) lines.push_back(m_listProtocol.GetText(i));
    return lines;
}
