/*
 * Enter records the focus and the controls it disables, and Leave undoes exactly that, so a
 * control that was already disabled beforehand stays disabled.
 */
#include "BusyControls.h"

#include <algorithm>

void CBusyControls::Enter(HWND hDialog, std::initializer_list<int> ids, int nRestingId) {
    m_hDialog = hDialog;
    m_hResting = ::GetDlgItem(hDialog, nRestingId);
    HWND focus = ::GetFocus();
    m_hFocus = focus != nullptr && ::IsChild(hDialog, focus) ? focus : nullptr;
    std::vector<HWND> controls;
    for (const int id : ids) {
        HWND control = ::GetDlgItem(hDialog, id);
        if (control != nullptr && ::IsWindowEnabled(control)) controls.push_back(control);
    }
    // Done before the disabling, since a disabled window can no longer take keys; a null m_hFocus
    // matches nothing, because the list holds no null handles.
    if (std::find(controls.begin(), controls.end(), m_hFocus) != controls.end()) ::SetFocus(m_hResting);
    for (HWND control : controls) ::EnableWindow(control, FALSE);
    m_disabled = std::move(controls);
}

void CBusyControls::Leave() {
    if (!IsActive()) return;
    // Has to come before the focus is restored, because the check below passes over a window that
    // is still disabled.
    for (HWND control : m_disabled) ::EnableWindow(control, TRUE);
    m_disabled.clear();
    HWND focus = ::GetFocus();
    const bool untouched = focus == nullptr || focus == m_hDialog || focus == m_hResting;
    // A dialog that the run ended is hidden and gives the focus back to its owner.
    if (untouched && ::IsWindowVisible(m_hDialog) && m_hFocus != nullptr && ::IsWindow(m_hFocus) &&
        ::IsWindowEnabled(m_hFocus)) {
        ::SetFocus(m_hFocus);
    }
    m_hDialog = nullptr;
    m_hFocus = nullptr;
    m_hResting = nullptr;
}
