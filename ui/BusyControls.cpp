#include "BusyControls.h"

void CBusyControls::Enter(HWND hDialog, std::initializer_list<int> ids) {
    m_hDialog = hDialog;
    HWND focus = ::GetFocus();
    m_hFocus = focus != nullptr && ::IsChild(hDialog, focus) ? focus : nullptr;
    for (const int id : ids) {
        HWND control = ::GetDlgItem(hDialog, id);
        if (control == nullptr || !::IsWindowEnabled(control)) continue;
        ::EnableWindow(control, FALSE);
        m_disabled.push_back(control);
    }
}

void CBusyControls::Leave() {
    if (!IsActive()) return;
    for (HWND control : m_disabled) ::EnableWindow(control, TRUE);
    m_disabled.clear();
    HWND focus = ::GetFocus();
    const bool focusLost = focus == nullptr || focus == m_hDialog;
    if (focusLost && m_hFocus != nullptr && ::IsWindow(m_hFocus) && ::IsWindowEnabled(m_hFocus)) {
        ::SetFocus(m_hFocus);
    }
    m_hDialog = nullptr;
    m_hFocus = nullptr;
}
