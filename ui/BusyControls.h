#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

// Controls of a dialog disabled for the time of a run, and enabled again
// afterwards with the focus back where it was.
class CBusyControls {
public:
    bool IsActive() const { return m_hDialog != nullptr; }

    // Disables those of the controls that are enabled. A disabled control
    // loses the focus, which then rests with the dialog: its keys still work.
    void Enter(HWND hDialog, std::initializer_list<int> ids);
    // Enables what Enter disabled. The focus goes back to where it was unless
    // it has moved to another control meanwhile.
    void Leave();

private:
    HWND m_hDialog = nullptr;
    HWND m_hFocus = nullptr;
    std::vector<HWND> m_disabled;
};
