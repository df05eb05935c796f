#pragma once

#include <windows.h>

#include <string>

class CWnd;

// One transfer between a dialog's members and its controls. Reading stops at
// the first field that fails its check: the failure is reported, that field
// gets the focus, and every later exchange call of the transfer does nothing.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control that the next checks refer to.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);

    // Shows the standard validation message and gives the focus to the last
    // prepared control; the transfer has failed.
    void Fail(const std::string& message);
    bool Failed() const { return m_bFailed; }

    BOOL m_bSaveAndValidate;  // TRUE: controls into members
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    bool m_bEditLastControl = false;

private:
    bool m_bFailed = false;
};

void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value);
// Reading stores the number only when the text is one: blanks, an optional
// sign, digits, blanks, and a value that fits in 32 bits.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The item data of a combo box's selected item; reading gives CB_ERR when
// none is, writing selects the first item that holds the value (none when
// no item does).
void DDX_CBItemData(CDataExchange* pDX, int nIDC, int& value);
// Attaches the wrapper to the control.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control);

// Reading refuses a longer value; writing limits what can be typed. Both
// count UTF-16 code units, as the edit itself does: a character beyond the
// Basic Multilingual Plane counts two.
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars);
// Reading refuses a value outside minVal to maxVal, after it was stored.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
