/*
 * Moves values between a dialog's members and its controls, one field per call, in the direction
 * set by m_bSaveAndValidate. A CDataExchange carries the state the calls share: the direction, the
 * last prepared control and whether the transfer has failed. A DDX_ function prepares its control
 * and then copies. A DDV_ check names no control of its own, so it has to follow the DDX_ call of
 * its field, or Fail would send the focus to another one.
 */
#include "DataExchange.h"

#include <cstdio>

#include "Numbers.h"
#include "Utf16.h"
#include "WinApp.h"
#include "Wnd.h"

namespace {

constexpr char kEnterInteger[] = "Please enter an integer.";
constexpr char kEnterIntegerBetween[] = "Please enter an integer between %d and %d.";
constexpr char kEnterAtMostChars[] = "Please enter no more than %d characters.";

// Leaves a control that already shows the text alone, so that writing the
// settings neither flickers nor loses the caret and selection of the field
// the user is in.
void SetTextIfChanged(HWND hWnd, const std::string& text) {
    // Both sides are compared as UTF-8 strings.
    if (GetWindowTextString(hWnd) != text) SetWindowTextString(hWnd, text);
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    m_hWndLastControl = m_pDlgWnd->GetDlgItem(nIDC);
    m_bEditLastControl = false;
    return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears the flag for controls that are not edits.
    m_bEditLastControl = true;
    return m_hWndLastControl;
}

void CDataExchange::Fail(const std::string& message) {
    // Set before the box opens, so the transfer already counts as failed while the box handles
    // messages.
    m_bFailed = true;
    m_pDlgWnd->ShowMessageBox(message.c_str(), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    // The focus moves only after the box has closed, since the box holds it while open. With no
    // control prepared, or one that was not found, the message is all the user gets.
    if (m_hWndLastControl == nullptr) return;
    ::SetFocus(m_hWndLastControl);
    // The range 0 to -1 selects the whole text, so typing replaces the refused entry.
    if (m_bEditLastControl) ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value) {
    if (pDX->Failed()) return;
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = GetWindowTextString(hWnd);
    } else {
        SetTextIfChanged(hWnd, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->Failed()) return;
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        if (!ReadPaddedInt(GetWindowTextString(hWnd), value)) pDX->Fail(kEnterInteger);
    } else {
        // The longest int, -2147483648, takes 11 characters and the terminator, so 16 are enough.
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        SetTextIfChanged(hWnd, text);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->Failed()) return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // The member holds the button state itself: 0 unchecked, 1 checked, 2 indeterminate for a
        // three-state box.
        value = static_cast<int>(::SendMessageW(hWnd, BM_GETCHECK, 0, 0));
    } else {
        ::SendMessageW(hWnd, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_CBItemData(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->Failed()) return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const LRESULT index = ::SendMessageW(hWnd, CB_GETCURSEL, 0, 0);
        // CB_ERR is -1, so an item whose data is -1 reads the same as no selection.
        value = index == CB_ERR ? CB_ERR : static_cast<int>(::SendMessageW(hWnd, CB_GETITEMDATA, index, 0));
        return;
    }
    // CB_SETCURSEL takes -1 as a request to clear the selection, so this start value covers a
    // search without a match.
    WPARAM found = static_cast<WPARAM>(CB_ERR);
    const LRESULT count = ::SendMessageW(hWnd, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Item data is pointer-sized; it is narrowed to int here as in reading, so a value that
        // was read finds its item again.
        if (static_cast<int>(::SendMessageW(hWnd, CB_GETITEMDATA, i, 0)) == value) {
            found = static_cast<WPARAM>(i);
            break;
        }
    }
    ::SendMessageW(hWnd, CB_SETCURSEL, found, 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control) {
    if (pDX->Failed()) return;
    // Attached on every transfer, so a dialog run again finds its new control.
    control.m_hWnd = pDX->PrepareCtrl(nIDC);
}

void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars) {
    if (pDX->Failed()) return;
    if (pDX->m_bSaveAndValidate) {
        if (Utf16Length(value) > static_cast<std::size_t>(nChars)) {
            char message[64];
            std::snprintf(message, sizeof message, kEnterAtMostChars, nChars);
            pDX->Fail(message);
        }
    } else if (pDX->m_hWndLastControl != nullptr && pDX->m_bEditLastControl) {
        ::SendMessageW(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
    // Both bounds are allowed: with 1 to 10, the values 1 and 10 pass while 0 and 11 fail.
    if (value < minVal || value > maxVal) {
        char message[96];
        std::snprintf(message, sizeof message, kEnterIntegerBetween, minVal, maxVal);
        pDX->Fail(message);
    }
}
