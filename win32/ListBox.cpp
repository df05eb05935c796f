/*
 * Wraps list-box messages sent to m_hWnd, widening text on its way in and narrowing it on its way
 * out.
 */
#include "ListBox.h"

#include "Utf16.h"

int CListBox::AddString(const std::string& text) {
    // Held in a local so that the pointer stays valid until SendMessageW returns.
    const std::wstring line = Widen(text);
    return static_cast<int>(::SendMessageW(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())));
}

int CListBox::SetCurSel(int index) {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int CListBox::GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0)); }

int CListBox::GetCount() const { return static_cast<int>(::SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0)); }

void CListBox::ResetContent() { ::SendMessageW(m_hWnd, LB_RESETCONTENT, 0, 0); }

std::string CListBox::GetText(int index) const {
    const LRESULT length = ::SendMessageW(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) return {};
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra unit.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    if (copied == LB_ERR) return {};
    // Drops the terminator, and any surplus, as the reported length may exceed the real one.
    text.resize(static_cast<std::size_t>(copied));
    return Narrow(text);
}
