#pragma once

#include <windows.h>

#include <string>

#include "CmdTarget.h"

// The dialog layer is the window side's edge to Win32. Its texts are UTF-8,
// as everywhere in the program; its windows are Unicode windows, and each of
// its Win32 calls takes and gives UTF-16, converted at the call (Utf16.h).

// The text of a window or control, whatever its length.
std::string GetWindowTextString(HWND hWnd);
void SetWindowTextString(HWND hWnd, const std::string& text);
// A message box of UTF-8 texts; caption null: the system's default.
int MessageBoxString(HWND owner, const std::string& text, const char* caption, UINT type);

// A window handle with the few operations the dialogs use on it.
class CWnd : public CCmdTarget {
public:
    HWND GetSafeHwnd() const { return m_hWnd; }
    HWND GetDlgItem(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
    void SetDlgItemText(int nID, const std::string& text) { SetWindowTextString(GetDlgItem(nID), text); }
    std::string GetDlgItemText(int nID) const { return GetWindowTextString(GetDlgItem(nID)); }
    // Off, the window stops redrawing itself; on again, it is redrawn whole.
    void SetRedraw(BOOL bRedraw = TRUE);

    // Centres the window over its owner, or over the work area of its
    // monitor when it has no visible owner; it stays inside that area.
    void CenterWindow();

    // Every message box of a window goes through here, owned by the window.
    // Returns the button pressed (IDOK, IDYES, IDNO, ...).
    virtual int ShowMessageBox(const char* text, const char* caption, UINT type);

    // A message for the window or one of its controls, before the message
    // loop translates and dispatches it; TRUE when it was handled here (an
    // accelerator, say) and goes no further.
    virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }

    HWND m_hWnd = nullptr;
};

// The work area of the monitor the window is on.
RECT WorkAreaOf(HWND hWnd);
