#pragma once

#include <string>

#include "Wnd.h"

// The list-box messages the protocol list needs, its lines in UTF-8.
class CListBox : public CWnd {
public:
    // Index of the new line, or LB_ERR / LB_ERRSPACE.
    int AddString(const std::string& text);
    int SetCurSel(int index);
    int GetCurSel() const;
    int GetCount() const;
    void ResetContent();
    // Empty when index is out of range.
    std::string GetText(int index) const;
};
