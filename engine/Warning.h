#pragma once

#include <string>

#include "RunHost.h"
#include "Texts.h"

// A failure the user must see: the warning box, and its text appended to the
// protocol list without selecting it.
inline void Warn(IRunHost& host, const std::string& text) {
    host.ShowMessage(text, texts::kBoxTitle, BoxKind::Warning);
    host.AppendLine(text, false);
}
