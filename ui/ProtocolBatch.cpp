#include "ProtocolBatch.h"

void CProtocolBatch::ShowIn(CListBox& list) {
    if (m_lines.empty()) return;
    list.SetRedraw(FALSE);
    int selected = -1;
    for (const Line& line : m_lines) {
        const int index = list.AddString(line.text);
        if (line.bSelect && index >= 0) selected = index;
    }
    // Selected before redrawing is on again: the list scrolls without painting.
    if (selected >= 0) list.SetCurSel(selected);
    list.SetRedraw(TRUE);
    m_lines.clear();
}
