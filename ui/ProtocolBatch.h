#pragma once

#include <string>
#include <vector>

#include "ListBox.h"

// The lines of a run waiting for the protocol list. A list box redraws for
// every line it takes, and scrolls for every line it selects, which costs
// more than the rename the line reports; so the lines go in a few at a time,
// with redrawing off. The list ends with the same lines and the same selected
// line as if each had gone in at once.
class CProtocolBatch {
public:
    void Add(const std::string& text, bool bSelect) { m_lines.push_back({text, bSelect}); }
    void Clear() { m_lines.clear(); }

    // Adds the waiting lines at the end of the list, selects the last of them
    // that asked for it, and redraws the list.
    void ShowIn(CListBox& list);

private:
    struct Line {
        std::string text;
        bool bSelect;
    };
    std::vector<Line> m_lines;
};
