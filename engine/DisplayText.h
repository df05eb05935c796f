#pragma once

#include <string>
#include <string_view>

#include "PathRules.h"

// A name or path as the protocol, the log and the messages show it. Where the
// platform's names can hold control characters, those (0x01 to 0x1F, 0x7F)
// are written as \n, \t or \xHH, so that one line stays one line; the file
// itself keeps its true name. Returns text itself when nothing needs writing
// differently, else a view of scratch.
std::string_view ForDisplay(std::string_view text, const PathRules& rules, std::string& scratch);

// The same, as a new string.
std::string Displayed(std::string_view text, const PathRules& rules);
