#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

// Controls of a dialog disabled for the time of a run, and enabled again
// afterwards with the focus back where it was.
class CBusyControls {
public:
    bool IsActive() const { return m_hDialog != nullptr; }

    // Disables those of the controls that are enabled. The focus, if one of
    // them has it, moves to the resting control, which stays enabled: with
    // the focus nowhere, keys would reach the dialog as system keys, and
    // Escape would not.
    void Enter(HWND hDialog, std::initializer_list<int> ids, int nRestingId);
    // Enables what Enter disabled. The focus goes back to where it was unless
    // the user has moved it meanwhile.
    void Leave();

private:
    HWND m_hDialog = nullptr;
    HWND m_hFocus = nullptr;
    HWND m_hResting = nullptr;
    std::vector<HWND> m_disabled;
};
