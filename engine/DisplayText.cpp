#include "DisplayText.h"

#include <algorithm>

#include "Ascii.h"
#include "ByteScan.h"
#include "ByteTable.h"

namespace {

// IsControlByte as a table: every listed name is looked at.
constexpr ByteTable kControlTable(IsControlByte);

bool IsControl(char c) { return kControlTable[static_cast<unsigned char>(c)]; }

// The scan finds NUL too, which is no control character; names hold none,
// so a NUL only costs a look at the bytes after it.
using ControlScan = ByteScan<0x20, 0x7F>;

bool HoldsControl(std::string_view text) {
    for (std::size_t at = ControlScan::Find(text); at < text.size();) {
        if (IsControl(text[at])) return true;
        at += 1 + ControlScan::Find(text.substr(at + 1));
    }
    return false;
}

}  // namespace

std::string_view ForDisplay(std::string_view text, const PathRules& rules, std::string& scratch) {
    if (!rules.escapeControls || !HoldsControl(text)) return text;
    static constexpr char kHex[] = "0123456789abcdef";
    scratch.clear();
    for (char c : text) {
        if (!IsControl(c)) {
            scratch.push_back(c);
        } else if (c == '\n') {
            scratch.append("\\n");
        } else if (c == '\t') {
            scratch.append("\\t");
        } else {
            const auto byte = static_cast<unsigned char>(c);
            scratch.append("\\x");
            scratch.push_back(kHex[byte >> 4]);
            scratch.push_back(kHex[byte & 0x0F]);
        }
    }
    return scratch;
}

std::string Displayed(std::string_view text, const PathRules& rules) {
    std::string scratch;
    return std::string(ForDisplay(text, rules, scratch));
}
