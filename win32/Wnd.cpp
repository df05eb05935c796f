/*
 * Moves window texts between the program's UTF-8 and Win32's UTF-16, shows message boxes and
 * places windows. CWnd's methods act on m_hWnd and share the free functions here, which take any
 * window handle.
 */
#include "Wnd.h"

#include "Utf16.h"

std::string GetWindowTextString(HWND hWnd) {
    if (hWnd == nullptr) return {};
    const int length = ::GetWindowTextLengthW(hWnd);
    if (length <= 0) return {};
    // One unit more than the text, for the zero that GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(hWnd, &text[0], length + 1);
    // The length told beforehand may exceed what was copied, so the string is cut to the latter.
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return Narrow(text);
}

void SetWindowTextString(HWND hWnd, const std::string& text) { ::SetWindowTextW(hWnd, Widen(text).c_str()); }

void CWnd::SetRedraw(BOOL bRedraw) {
    ::SendMessageW(m_hWnd, WM_SETREDRAW, bRedraw, 0);
    // What changed meanwhile was not drawn.
    if (bRedraw) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

int MessageBoxString(HWND owner, const std::string& text, const char* caption, UINT type) {
    return ::MessageBoxW(owner, Widen(text).c_str(), caption != nullptr ? Widen(caption).c_str() : nullptr, type);
}

int CWnd::ShowMessageBox(const char* text, const char* caption, UINT type) {
    return MessageBoxString(m_hWnd, text != nullptr ? text : "", caption, type);
}

RECT WorkAreaOf(HWND hWnd) {
    MONITORINFO monitor = {};
    // GetMonitorInfoW fails unless the size is set.
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

void CWnd::CenterWindow() {
    RECT window;
    if (!::GetWindowRect(m_hWnd, &window)) return;
    const RECT area = WorkAreaOf(m_hWnd);

    RECT around = area;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // A minimized owner has no useful place on the screen, so the work area stands in for it.
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &around);

    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    int left = around.left + (around.right - around.left - width) / 2;
    int top = around.top + (around.bottom - around.top - height) / 2;
    if (left + width > area.right) left = area.right - width;
    if (top + height > area.bottom) top = area.bottom - height;
    // Left and top are corrected last, so a window too large for the area keeps its top left
    // corner in view: width 1200 in an area from 0 to 1000 goes from -100 to -200, then to 0.
    if (left < area.left) left = area.left;
    if (top < area.top) top = area.top;
    ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
