#pragma once

#include <string>
#include <string_view>

#include "PathRules.h"

// A name or path as the protocol, the log and the messages show it. Where the
// platform's names can hold control characters, those (0x01 to 0x1F, 0x7F)
// are written as \n, \t or \xHH, so that one line stays one line; the file
// itself keeps its true name. Returns text itself when nothing needs writing
// differently, else a view of scratch.
// Whether text holds a control character; every listed name is asked.
bool HasControl(std::string_view text);
// text with its control characters escaped, in scratch.
std::string_view EscapedForDisplay(std::string_view text, std::string& scratch);

inline std::string_view ForDisplay(std::string_view text, const PathRules& rules, std::string& scratch) {
    return rules.escapeControls && HasControl(text) ? EscapedForDisplay(text, scratch) : text;
}

// The same, as a new string.
std::string Displayed(std::string_view text, const PathRules& rules);
