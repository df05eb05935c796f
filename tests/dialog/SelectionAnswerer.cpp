/*
 * Watches window activation on the creating thread through a CBT hook and passes dialog windows
 * other than the main one to the answer function. The hook procedure is static, so it reaches its
 * object through one file-wide pointer, and only one answerer can work at a time. Cancel and
 * Confirm post their command, which waits until the dialog's own loop fetches it.
 */
#include "SelectionAnswerer.h"

#include <algorithm>
#include <cwchar>

#include "Utf16.h"

namespace {

SelectionAnswerer* g_answerer = nullptr;

bool IsDialogWindow(HWND window) {
    wchar_t className[16] = {};
    ::GetClassNameW(window, className, 16);
    // #32770 is the window class Windows gives dialogs, message boxes included.
    return std::wcscmp(className, L"#32770") == 0;
}

}  // namespace

SelectionAnswerer::SelectionAnswerer(HWND mainDialog, Answer answer)
    : m_mainDialog(mainDialog), m_answer(std::move(answer)) {
    g_answerer = this;
    m_hook = ::SetWindowsHookExW(WH_CBT, &SelectionAnswerer::HookProc, nullptr, ::GetCurrentThreadId());
}

SelectionAnswerer::~SelectionAnswerer() {
    if (m_hook != nullptr) ::UnhookWindowsHookEx(m_hook);
    g_answerer = nullptr;
}

void SelectionAnswerer::Cancel(HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }

void SelectionAnswerer::Confirm(HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDOK, 0); }

std::wstring SelectionAnswerer::WideMessageText(HWND box) {
    // Windows gives the text the id 0xFFFF, Wine 100.
    for (const int id : {0xFFFF, 100}) {
        if (HWND text = ::GetDlgItem(box, id)) {
            wchar_t buffer[2048] = {};
            ::GetWindowTextW(text, buffer, 2048);
            return buffer;
        }
    }
    return {};
}

std::string SelectionAnswerer::MessageText(HWND box) { return Narrow(WideMessageText(box)); }

LRESULT CALLBACK SelectionAnswerer::HookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && g_answerer != nullptr) g_answerer->OnActivate(reinterpret_cast<HWND>(wParam));
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void SelectionAnswerer::OnActivate(HWND window) {
    if (window == m_mainDialog || !IsDialogWindow(window)) return;
    if (std::find(m_dialogs.begin(), m_dialogs.end(), window) != m_dialogs.end()) return;
    // Recorded before the answer runs, so that a further activation during it is not answered
    // again.
    m_dialogs.push_back(window);
    m_owners.push_back(::GetWindow(window, GW_OWNER));
    if (m_answer) m_answer(window);
}
