#include "DisplayText.h"

#include <algorithm>

#include "Ascii.h"
#include "ByteTable.h"

namespace {

// IsControlByte as a table: every listed name is looked at.
constexpr ByteTable kControlTable(IsControlByte);

bool IsControl(char c) { return kControlTable[static_cast<unsigned char>(c)]; }

}  // namespace

std::string_view ForDisplay(std::string_view text, const PathRules& rules, std::string& scratch) {
    if (!rules.escapeControls || std::none_of(text.begin(), text.end(), IsControl)) return text;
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
