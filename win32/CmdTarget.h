#pragma once

#include <windows.h>

// Anything with a message map: the windows, and the application, which gets
// the commands that no window handled.
class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // A command (a menu item, an accelerator, ID_HELP) through the message
    // map; true when an entry took it.
    bool OnCmdMsg(UINT nID) {
        LRESULT result = 0;
        return OnWndMsg(WM_COMMAND, MAKEWPARAM(nID, 0), 0, result);
    }

protected:
    // The message map: true when the message was handled, with its result.
    virtual bool OnWndMsg(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
};
